/*
 * Keeps the host configuration and owns the single connection, opening it on demand through
 * connectHost and reading the host client row over it.
 */
#include "app/basedados.h"

#include "db/hostdatabase.h"

#include <stdexcept>

namespace velm::app {

Tdm::Tdm(HostConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
    setObjectName(QStringLiteral("dm"));
}

Tdm::~Tdm() = default;

void Tdm::defineConexao(std::unique_ptr<db::Connection> conexao) {
    conexao_ = std::move(conexao);
}

bool Tdm::abreConexao(db::FalhaConexao* falha) {
    // An open connection is kept as is; later calls neither reconnect nor reread the
    // configuration.
    if (conexao_) return true;
    conexao_ = db::connectHost(config_, falha);
    // A null result from connectHost means the database could not be opened.
    return conexao_ != nullptr;
}

bool Tdm::abreConexao(QString* mensagem) {
    db::FalhaConexao falha;
    // A local FalhaConexao is used so the user message can be built even though the caller passes
    // only a string.
    if (abreConexao(&falha)) return true;
    if (mensagem) *mensagem = falha.mensagem();
    return false;
}

db::Connection& Tdm::Conexao() {
    if (!conexao_) throw db::DbError(QStringLiteral("Conexão com a base de dados não está aberta."));
    return *conexao_;
}

ClienteHost Tdm::leCliente() {
    ClienteHost c;
    if (!conexao_) return c;
    db::Transaction tx = conexao_->begin(db::TxKind::ReadCommitted);
    const db::Row r = tx.first(QStringLiteral("SELECT * FROM CADCLI"));
    tx.commit();
    // An empty row means CADCLI has no rows; lido stays false.
    if (r.size() == 0) return c;
    auto col = [&](const char* nome) {
        // A column the table lacks yields an empty text rather than an error, and values are
        // trimmed.
        return r.has(QLatin1String(nome)) ? r[nome].toString().trimmed() : QString();
    };
    c.lido = true;
    c.exercicio = col("MEXER");
    c.nome = col("CLNT1");
    c.cidade = col("CID");
    c.prefeito = col("PRE");
    return c;
}

} // namespace velm::app
