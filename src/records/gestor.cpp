/*
 * Loads the manager of a host managing unit into the run context, querying TCMCE_GEST at most once
 * per unit per run and reusing the cached five-text answer afterwards.
 */
#include "records/gestor.h"

#include <QStringList>

namespace velm::records {

namespace {
// Cache entries of this lookup in SimRun::cache() (cleared at each run start).
const QString kCachePrefix = QStringLiteral("CarregaGestor/");
} // namespace

QString carregaGestorSql() {
    return QStringLiteral("SELECT * FROM TCMCE_GEST WHERE CODLO = ? ORDER BY CODIGO");
}

void CarregaGestor(engine::SimRun& run, const QString& codlo) {
    const QString key = kCachePrefix + codlo;
    auto& cache = run.cache();
    auto it = cache.constFind(key);
    QStringList gestor;
    if (it != cache.constEnd()) {
        gestor = it->toStringList();
    } else {
        const db::ResultSet rs = run.consulta(carregaGestorSql(), {codlo});
        if (!rs.empty()) {
            const db::Row& r = rs[0];
            // Only the first row is read, which has the lowest CODIGO because of the ORDER BY;
            // this column order fixes the indexes used below.
            for (const char* col : {"CPF", "NOME", "INGRESSO", "VINCULO", "NOMEACAO"})
                gestor << r[col].toString();
        }
        // An empty list is cached too, so a unit without a manager is not queried again.
        cache.insert(key, gestor);
    }
    RunContext& c = run.ctx();
    // Clearing keeps a previous unit's manager from staying in the context.
    if (gestor.size() != 5) {
        c.GestorCPF.clear();
        c.GestorNome.clear();
        c.GestorIngresso.clear();
        c.GestorVinculo.clear();
        c.GestorNomeacao.clear();
        return;
    }
    c.GestorCPF = gestor[0];
    c.GestorNome = gestor[1];
    c.GestorIngresso = gestor[2];
    c.GestorVinculo = gestor[3];
    c.GestorNomeacao = gestor[4];
}

} // namespace velm::records
