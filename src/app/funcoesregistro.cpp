/*
 * Sets which controls of a screen can be edited, reports database errors in the host's wording,
 * and sorts and sizes grid columns. HabilitaEdicao and DesabilitaEdicao walk all child widgets
 * once. Each control's enabled state and background colour come from its kind, its binding to a
 * field (kPropCampo), any input mask, and its tag (kTagBusca, kTagBloqueado, kTagClaro), kept as
 * dynamic properties and read through TagDe. TrataErroBanco upper-cases the error text, matches
 * known fragments and shows one message per match; on a deadlock it ends the program through the
 * callback given to DefineEncerramentoPrograma. The sort column and direction are kept as
 * properties of the model itself, so repeated OrdenaGrid calls on one column flip the direction.
 */
#include "app/funcoesregistro.h"

#include "app/funcoes.h"
#include "app/velmdbgrid.h"
#include "core/hostconfig.h"
#include "core/ini.h"
#include "db/hostdatabase.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace velm::app {

namespace {

// When set, it replaces QCoreApplication::exit(1) on a deadlock.
std::function<void()> g_encerra;

bool vinculado(const QWidget* w) {
    // A missing kPropCampo property reads as empty text, so the control counts as unbound.
    return !w->property(kPropCampo).toString().isEmpty();
}

bool liberada(const QWidget* w) {
    // A case-insensitive substring test: "libera_grade" counts.
    return w->property(kPropImeName).toString().contains(QLatin1String("LIBERA"), Qt::CaseInsensitive);
}

// Base is set for every colour group; only the disabled text roles get the dark text.
void pinta(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    // A locked control still shows its value legibly: dark text on the grey,
    // not the style's faded text of a disabled control.
    for (QPalette::ColorRole papel : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, papel, kCorTextoBloqueado);
    w->setPalette(p);
}

// Enables or disables a control without touching its colours.
void livre(QWidget* w, bool sim) {
    w->setEnabled(sim);
}

void livreCor(QWidget* w, bool sim) {
    w->setEnabled(sim);
    pinta(w, sim ? kCorEditavel : kCorBloqueado);
}

// Parts that Qt builds inside a control follow their control.
bool parteInterna(const QWidget* w, const QWidget* tela) {
    // Walks up to the screen. A widget inside a combo box, spin box, item view, tab bar or text
    // editor is skipped, so its owner's rule applies (the line edit of an editable combo, or a
    // table's viewport).
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QPlainTextEdit*>(p) || qobject_cast<const QTextEdit*>(p))
            return true;
    }
    return false;
}

void aplicaModo(QWidget* tela, bool edicao) {
    if (!tela) return;
    // findChildren searches the whole tree, so controls inside group boxes and tab pages are
    // included too.
    const QList<QWidget*> controles = tela->findChildren<QWidget*>();
    for (QWidget* w : controles) {
        if (parteInterna(w, tela)) continue;
        const int tag = TagDe(w);
        // A tag is a single number, so at most one of these three flags is true.
        const bool t55 = tag == kTagBusca, t66 = tag == kTagBloqueado, t99 = tag == kTagClaro;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (vinculado(e)) {
                // Bound edit: in edit mode it is open unless tagged locked or search; in view mode
                // only a search box is open, so a kTagBusca edit is enabled while viewing and
                // disabled while editing.
                livreCor(e, edicao ? !(t66 || t55) : t55);
            } else if (!e->inputMask().isEmpty() || e->property(kPropMascara).toBool()) {
                // Masked unbound edit: a locked tag does not close it in edit mode.
                livreCor(e, edicao ? !t55 : t55);
            } else {
                // Plain unbound edit: closed in view mode whatever its tag.
                livreCor(e, edicao ? !(t66 || t55) : false);
            }
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            // Unbound text editors follow the mode alone.
            if (vinculado(w))
                livreCor(w, edicao ? !(t66 || t55) : false);
            else
                livreCor(w, edicao);
        } else if (qobject_cast<QAbstractSpinBox*>(w)) {
            // Spin boxes follow the mode and ignore tags.
            livreCor(w, edicao);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // An unbound combo box is left as it was in edit mode; in view mode only a search one
            // stays open.
            if (vinculado(c))
                livreCor(c, edicao ? !(t66 || t55) : t55);
            else if (!edicao)
                livreCor(c, t55);
        } else if (qobject_cast<QCheckBox*>(w)) {
            livre(w, edicao);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // Unbound group boxes are untouched.
            if (vinculado(g)) livre(g, edicao ? !t55 : t55);
        } else if (qobject_cast<QToolButton*>(w)) {
            // In edit mode only kTagClaro tool buttons are enabled; in view mode all of them are.
            livre(w, edicao ? t99 : true);
        } else if (qobject_cast<QPushButton*>(w)) {
            // In edit mode only search-tagged push buttons are enabled; in view mode all are
            // enabled except search and locked ones.
            livre(w, edicao ? (!t66 && t55) : !(t66 || t55));
        } else if (qobject_cast<TVELMDBGrid*>(w)) {
            // Because this is tested before QTableView, a TVELMDBGrid is never repainted here; in
            // edit mode it is open only when marked LIBERA.
            livre(w, edicao ? liberada(w) : true);
        } else if (qobject_cast<QTableView*>(w)) {
            livre(w, edicao ? liberada(w) : true);
            // kTagClaro tables are always kCorGradeClara; other tables are locked grey in edit
            // mode and the editable colour in view mode.
            pinta(w, t99 ? kCorGradeClara : (edicao ? kCorBloqueado : kCorEditavel));
        }
    }
}

// The part of the text from the pattern up to and including the next
// double quote (to the end when there is none), on a line of its own.
QString detalhe(const QString& texto, qsizetype pos) {
    // For `constraint "FK_ITEM" on table "X"`, with pos at FK_, the result is "\nFK_ITEM\"": the
    // closing quote is included.
    const qsizetype aspas = texto.indexOf(QLatin1Char('"'), pos);
    return QStringLiteral("\n") + (aspas < 0 ? texto.mid(pos) : texto.mid(pos, aspas - pos + 1));
}

void erro(const QString& texto) {
    Mensagem(texto, QStringLiteral("Erro"), QMessageBox::Critical);
}

struct Bloqueio {
    bool bloqueado = false;
    QString nome, mensagem;
};

// Whether the host database is locked for maintenance, asked through a
// connection of its own (the one that failed may be unusable). Nothing when
// the question cannot be asked.
std::optional<Bloqueio> consultaBloqueio() {
    try {
        // Database path: system folder "B" + "VELM" + the Ano of velm.ini + ".FDB", so Ano 2012
        // gives ...VELM2012.FDB.
        const HostConfig cfg = HostConfig::fromEnvironment(PastaPrograma());
        IniFile ini;
        ini.load(
            findFileNoCase(cfg.pastaConfiguracao(QStringLiteral("velm.ini")), QStringLiteral("velm.ini")));
        const QString ano = ini.readString(QStringLiteral("VELM"), QStringLiteral("Ano")).trimmed();
        db::ConnectionParams p = db::moduleConnectionParams(cfg.programDir());
        p.database =
            cfg.pastaSistema(QStringLiteral("B")) + QStringLiteral("VELM") + ano + QStringLiteral(".FDB");
        auto conexao = db::Connection::open(p);
        db::Transaction tx = conexao->begin(db::TxKind::ReadCommitted);
        // Only the first row of CADCLI is read; with no columns the result stays unlocked.
        const db::Row r = tx.first(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        tx.commit();
        Bloqueio b;
        if (r.size() > 0) {
            // Only an exact "S" after trimming means locked.
            b.bloqueado = r[0].toString().trimmed() == QLatin1String("S");
            b.nome = r[1].toString();
            b.mensagem = r[2].toString();
        }
        return b;
    } catch (...) {
        // Any failure (settings, file, connection or query) gives nothing, and the caller then
        // shows the generic text.
        return std::nullopt;
    }
}

} // namespace

int TagDe(const QWidget* w) {
    // A null widget or a missing tag gives 0.
    return w ? w->property(kPropTag).toInt() : 0;
}

void DefineTag(QWidget* w, int tag) {
    if (w) w->setProperty(kPropTag, tag);
}

void HabilitaEdicao(QWidget* tela) {
    aplicaModo(tela, true);
}

void DesabilitaEdicao(QWidget* tela) {
    aplicaModo(tela, false);
}

void DefineEncerramentoPrograma(std::function<void()> fn) {
    g_encerra = std::move(fn);
}

void TrataErroBanco(const QString& texto) {
    try {
        QString alto = texto;
        // Only ASCII a–z are changed, so each index in alto points at the same character in texto;
        // detalhe relies on that.
        for (QChar& c : alto)
            if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
        bool algum = false;
        const QString atencao = QStringLiteral("Atenção!!! \n\n");

        // A deadlock is handled first and on its own: one warning, then the program ends, and no
        // other message is shown.
        if (alto.contains(QLatin1String("DEADLOCK"))) {
            Mensagem(QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\n\n"
                                    "Tente novamente! Se persistir o problema entre em contato com seu "
                                    "representante ou suporte técnico, informando o problema abaixo.\n\n"
                                    "Descrição do problema: \n") +
                         texto,
                     QStringLiteral("Atenção"), QMessageBox::Warning);
            if (g_encerra)
                g_encerra();
            else
                QCoreApplication::exit(1);
            return;
        }
        // From here the checks are independent, so one text can give several messages: a text with
        // both FK_ and PK_ shows two.
        if (const qsizetype p = alto.indexOf(QLatin1String("VALOR_MENOR_ANULADO")); p >= 0) {
            algum = true;
            erro(
                atencao +
                QStringLiteral("Erro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
                               "existir uma anulação! \nA Operação será cancelada.\n\n Checagem:") +
                detalhe(texto, p));
        }
        if (const qsizetype p = alto.indexOf(QLatin1String("FK_")); p >= 0) {
            algum = true;
            erro(
                atencao +
                QStringLiteral("Existem Registros que dependem do Registro que você está tentando alterar ou "
                               "excluir...\nA Operação será cancelada.\n\n Erro de chave estrangeira:") +
                detalhe(texto, p));
        }
        // This message shows the upper-cased text rather than the original.
        if (alto.contains(QLatin1String("UNIQUE INDEX")) || alto.contains(QLatin1String("PK_"))) {
            algum = true;
            erro(atencao +
                 QStringLiteral(
                     "Violação de Chave Primária! Registro já Existe...\n\nA Operação será cancelada.\n") +
                 alto);
        }
        if (alto.contains(QLatin1String("MUST HAVE A VALUE"))) {
            algum = true;
            erro(atencao + QStringLiteral("Campo de Preencimento Obrigatório!!!\n\nFavor Informar um Valor"));
        }
        if (alto.contains(QLatin1String("COLUMN UNKNOWN"))) {
            algum = true;
            erro(atencao +
                 QStringLiteral("Campo não encontrado na Tabela do Banco de Dados...\nEfetuar Atualização do "
                                "TABDEF...\n\nPode ser Necessário Atualizar o Banco do Exercicio Anterior\n\n"
                                "Erro Campo Não Encontrado:") +
                 alto);
        }
        // Upper-casing leaves "ç", "ã" and "ó" as they were.
        if (alto.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
            alto.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
            algum = true;
            // If the lock state cannot be read, the generic text is shown instead.
            if (const std::optional<Bloqueio> b = consultaBloqueio()) {
                if (b->bloqueado)
                    erro(
                        atencao +
                        QStringLiteral("Operação não permitida, banco de dados bloqueado para manutenção!\n\n"
                                       "A Operação será cancelada.\n\nUsuário responsável pelo bloqueio: ") +
                        b->nome + QStringLiteral("\nMensagem do usuário: ") + b->mensagem +
                        QStringLiteral("\n\nErro:") + texto);
                else
                    erro(texto);
            } else {
                erro(QStringLiteral("Ocorreram Problemas...\n") + texto);
            }
        }
        // The generic message appears only when nothing above matched.
        if (!algum) erro(QStringLiteral("Ocorreram Problemas...\n") + texto);
    } catch (...) {
        // A failure to show the message must not become another error.
    }
}

void OrdenaGrid(QAbstractItemModel* modelo, int coluna) {
    // An invalid column is ignored and the stored state stays unchanged.
    if (!modelo || coluna < 0 || coluna >= modelo->columnCount()) return;
    const int atual = ColunaOrdem(modelo);
    // The same column flips the direction, and a new column starts ascending: column 2 gives
    // ascending, column 2 again descending, then column 0 ascending.
    const bool dec = atual == coluna ? !OrdemDecrescente(modelo) : false;
    modelo->sort(coluna, dec ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Kept on the model, so every view of that model shares the state.
    modelo->setProperty("colunaOrdem", coluna);
    modelo->setProperty("ordemDec", dec);
}

int ColunaOrdem(const QAbstractItemModel* modelo) {
    if (!modelo) return -1;
    const QVariant v = modelo->property("colunaOrdem");
    // -1 when the model was never sorted.
    return v.isValid() ? v.toInt() : -1;
}

bool OrdemDecrescente(const QAbstractItemModel* modelo) {
    return modelo && modelo->property("ordemDec").toBool();
}

void AjustaColunas(QTableView* grade, QAbstractItemModel* modelo) {
    if (!grade || !modelo) return;
    // At most 201 columns are sized; the rest keep their widths.
    const int colunas = std::min(modelo->columnCount(), 201);
    for (int c = 0; c < colunas; ++c) {
        qsizetype maior = 0;
        // Every row is read for every column.
        for (int r = 0; r < modelo->rowCount(); ++r)
            maior = std::max(maior, modelo->index(r, c).data(Qt::DisplayRole).toString().size());
        const qsizetype titulo = modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().size();
        // Pixels from the character count: 10 per character of the header when it is longer, else
        // 8 per character of the longest value. Header "Nome" (4) with values up to 3 characters
        // gives 40; values up to 20 characters give 160. A tie uses the value width.
        grade->setColumnWidth(c, int(titulo > maior ? titulo * 10 : maior * 8));
    }
    // The first cell becomes current only when there are rows.
    if (modelo->rowCount() > 0) grade->setCurrentIndex(modelo->index(0, 0));
}

} // namespace velm::app
