/*
 * Wraps Firebird's object client interface into connections, transactions, cursors and a
 * per-connection cache of prepared statements. Connection::attach builds the parameter block and
 * attaches or creates the database; begin() starts a transaction, and Transaction's open, query,
 * first and execute prepare through the cache, build the input message from the parameter values
 * and decode each fetched row into Values. Every call that can wait on a server runs inside
 * vigiado, so when a timeout is set the Vigia thread cancels a call that outlives it and the error
 * is reworded. Status turns each failed call into a DbError whose causa() classifies the engine
 * codes. splitSqlScript cuts a script into statements, following SET TERM and skipping comments
 * and quoted text.
 */
#include "db/firebird.h"

#include "core/cp1252.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

using namespace Firebird;

namespace velm::db {
namespace {

IMaster* master() {
    // Fetched once on first use; C++ makes this initialisation happen only once even across
    // threads.
    static IMaster* m = fb_get_master_interface();
    return m;
}
IUtil* util() {
    return master()->getUtilInterface();
}
IProvider* provider() {
    // The dispatcher is cached like the master, while util() asks the master on every call.
    static IProvider* p = master()->getDispatcher();
    return p;
}

// One status object per call, checked by hand so that errors become DbError.
class Status {
  public:
    // Each Status owns its own status object from the master and disposes it on destruction, so
    // one per call keeps errors of different calls apart.
    Status() : raw_(master()->getStatus()), w_(raw_) {}
    ~Status() { raw_->dispose(); }
    // Overloading unary & lets calls write &st where the interface wants a CheckStatusWrapper*;
    // the real address of a Status needs std::addressof.
    CheckStatusWrapper* operator&() { return &w_; }
    // Only the error bit counts; warnings alone never make a call fail.
    bool failed() const { return (w_.getState() & IStatus::STATE_ERRORS) != 0; }

    // Does nothing on success; otherwise gathers the message, codes, system error and string
    // arguments, resets the wrapper and throws, with an optional context prefixed to the text.
    void check(const QString& context = {}) {
        if (!failed()) return;
        char buf[4096];
        // Formatting into one byte less and then writing a zero into the last byte keeps the text
        // terminated even when the message fills the buffer.
        util()->formatStatus(buf, sizeof buf - 1, &w_);
        buf[sizeof buf - 1] = 0;
        const ISC_STATUS* errs = w_.getErrors();
        const long sqlcode = isc_sqlcode(errs);
        // The primary engine code is the first value only when the vector opens with a gds tag;
        // otherwise 0 is reported.
        const long gds = (errs[0] == isc_arg_gds) ? long(errs[1]) : 0;
        std::vector<long> codigos;
        int erroSistema = 0;
        QStringList argumentos;
        // Collects every gds code, the system error number and the string arguments that causa()
        // later compares.
        for (const ISC_STATUS* e = errs; *e != isc_arg_end; e += 2) {
            switch (e[0]) {
            case isc_arg_gds:
                codigos.push_back(long(e[1]));
                break;
            case isc_arg_unix:
                erroSistema = int(e[1]);
                break;
            case isc_arg_string:
            case isc_arg_interpreted:
                argumentos << QString::fromLocal8Bit(reinterpret_cast<const char*>(e[1]));
                break;
            default:
                break;
            }
        }
        // Object names and values inside the message come in the connection
        // charset; the fixed texts are ASCII.
        const QByteArray bytes(buf);
        QString text = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8 leave a replacement character, and the whole text is then
        // read as cp1252, e.g. an object name stored in WIN1252.
        if (text.contains(QChar::ReplacementCharacter)) text = cp1252::decode(bytes);
        text = text.trimmed();
        if (!context.isEmpty()) text = context + QStringLiteral(": ") + text;
        // Clearing the wrapper lets the same Status be reused after the exception; Cursor::State
        // keeps one for all its fetches.
        w_.init();
        DbError erro(text, sqlcode, gds);
        erro.codigos = std::move(codigos);
        erro.erroSistema = erroSistema;
        erro.argumentos = std::move(argumentos);
        // A lost connection is rethrown with kConexaoPerdida and ": " in front of the text, the
        // prefix that vigiado looks for.
        if (erro.causa() == Causa::ConexaoPerdida) {
            DbError perdida(kConexaoPerdida + QStringLiteral(": ") + text, sqlcode, gds);
            perdida.codigos = erro.codigos;
            perdida.erroSistema = erro.erroSistema;
            perdida.argumentos = erro.argumentos;
            throw perdida;
        }
        throw erro;
    }

  private:
    IStatus* raw_;
    CheckStatusWrapper w_;
};

unsigned charsetIdOf(const QString& name) {
    const QString n = name.toUpper();
    // Firebird character set ids; every name not listed here, whatever it is, gets 53, the id the
    // code marks as WIN1252.
    if (n == QLatin1String("NONE")) return 0;
    if (n == QLatin1String("OCTETS")) return 1;
    if (n == QLatin1String("UTF8")) return 4;
    if (n == QLatin1String("ISO8859_1")) return 21;
    return 53; // WIN1252
}

// Builds the attachment parameter block: user, password and role in UTF-8, the connection charset,
// a connect timeout only for server paths, and when creating the page size, dialect 3, WIN1252 as
// default charset and, unless forced writes are wanted, forced writes off.
QByteArray dpbFor(const ConnectionParams& p, bool creating, int pageSize) {
    Status st;
    IXpbBuilder* dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    if (!p.role.trimmed().isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, p.role.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    // The connect timeout is added only when the database names a server; a local path never gets
    // it.
    if (p.timeoutSegundos > 0 && ehServidor(p.database))
        dpb->insertInt(&st, isc_dpb_connect_timeout, p.timeoutSegundos);
    if (creating) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        if (!p.forcedWrites) dpb->insertInt(&st, isc_dpb_force_write, 0);
    }
    st.check();
    // The bytes are copied into the QByteArray before dispose(), because the buffer belongs to the
    // builder.
    QByteArray out(reinterpret_cast<const char*>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    dpb->dispose();
    return out;
}

} // namespace

// ---------------------------------------------------------------- Columns, Row

namespace {
// Counter shared by the whole process that gives each Columns a distinct serial; atomic so that
// Columns can be built on any thread.
std::atomic<quint64> columnsMade{0};
}

// Keys are upper-cased, so an alias list "ID", "Id" leaves one key "ID" pointing at column 0.
Columns::Columns(QStringList names) : names_(std::move(names)), serial_(++columnsMade) {
    for (int i = 0; i < names_.size(); ++i) {
        const QString key = names_[i].toUpper();
        if (!index_.contains(key)) index_.insert(key, i); // first of duplicate aliases wins
    }
}

// Tries the name as given, then upper-cased: "nome" misses the first lookup and finds "NOME"; an
// absent name gives -1.
int Columns::indexOf(const QString& name) const {
    // Names are mostly asked for as they are kept (upper case).
    const auto it = index_.constFind(name);
    if (it != index_.constEnd()) return *it;
    return index_.value(name.toUpper(), -1);
}

const Value& Row::operator[](const QString& name) const {
    // A Row with no Columns behaves as if no column exists, so it throws too.
    const int i = cols_ ? cols_->indexOf(name) : -1;
    if (i < 0) throw DbError(QStringLiteral("Column not found: %1").arg(name));
    return values_[i];
}

// ---------------------------------------------------------------- Prepared

// Where a column of the output message is and how to read it, taken from the
// metadata once when the statement is prepared.
struct ColumnLayout {
    // The output metadata type of a column with its lowest bit cleared, the bit that marks it
    // nullable.
    unsigned type = 0; // SQL_xxx without the nullable bit
    // Byte offset of the value inside the output buffer.
    unsigned offset = 0;
    // Offset of the short null indicator; a nonzero indicator means NULL.
    unsigned nullOffset = 0;
    // Declared length in bytes, used whole for SQL_TEXT.
    unsigned length = 0;
    // Negative for exact decimals: -2 means two decimal places.
    int scale = 0;
    // For blobs, 1 marks text, which is decoded in the connection charset.
    int subType = 0;
};

// A cached statement with its metadata and column layout; shared so that a cursor keeps it alive
// after the cache evicts it.
struct Connection::Prepared {
    QString sql;
    IStatement* stmt = nullptr;
    IMessageMetadata* in = nullptr;
    IMessageMetadata* out = nullptr;
    // Statement type from getType(), compared by isSelect() to decide between opening a cursor and
    // executing.
    unsigned type = 0;
    // Byte size of the output message, used to size fetch buffers.
    unsigned outLength = 0;
    std::vector<ColumnLayout> layout;
    std::shared_ptr<const Columns> columns;
    // A cursor of this statement is open: the statement cannot be opened
    // again before it closes.
    bool busy = false;
    bool isSelect() const {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }
    // Releases both metadata objects and frees the statement; the Status is never checked, so
    // failures here are ignored.
    ~Prepared() {
        Status st;
        if (in) in->release();
        if (out) out->release();
        if (stmt) stmt->free(&st);
    }
};

// ---------------------------------------------------------------- errors

Causa DbError::causa() const {
    // True when any collected engine code is in the list.
    auto tem = [this](std::initializer_list<long> lista) {
        for (long c : codigos)
            for (long l : lista)
                if (c == l) return true;
        return false;
    };
    // Compares whole arguments, ignoring case, not parts of them: "lock" matches only an argument
    // that is exactly "lock".
    auto argumento = [this](const char* texto) {
        return argumentos.contains(QLatin1String(texto), Qt::CaseInsensitive);
    };
    // Tests run in this order and the first match wins, so an error holding both isc_login and
    // isc_net_read_err is a lost connection.
    if (tem({isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection, isc_att_shutdown,
             isc_shutdown}))
        return Causa::ConexaoPerdida;
    if (tem({isc_network_error, isc_net_connect_err, isc_net_connect_listen_err, isc_net_lookup_err,
             isc_connect_reject}))
        return Causa::ServidorInacessivel;
    if (tem({isc_login})) return Causa::Login;
    if (tem({isc_already_opened})) return Causa::EmUso;
    if (tem({isc_bad_db_format, isc_badodsver, isc_db_corrupt})) return Causa::Danificada;
    if (tem({isc_io_error, isc_io_open_err, isc_io_access_err})) {
        // The operating system's error: a number from the embedded engine, a
        // text from a server.
        if (erroSistema == ENOENT || erroSistema == ENOTDIR || argumento("No such file or directory") ||
            argumento("Not a directory"))
            return Causa::NaoEncontrada;
        if (erroSistema == EACCES || erroSistema == EPERM || erroSistema == EROFS ||
            argumento("Permission denied") || argumento("Operation not permitted") ||
            argumento("Read-only file system"))
            return Causa::SemPermissao;
        if (erroSistema == EBUSY || erroSistema == EAGAIN || argumento("lock")) return Causa::EmUso;
        // A file shorter than a database page, or unreadable in the middle.
        if (argumento("read")) return Causa::Danificada;
    }
    return Causa::Outra;
}

// Examples: "C:\dados\a.fdb" has its colon at 1 and is local, "srv:/dados/a.fdb" and
// "srv/3050:a.fdb" are servers, "/dados/a.fdb" has no colon and is local.
bool ehServidor(const QString& database) {
    // "host:path" or "host/port:path"; a one-letter prefix is a Windows drive.
    const qsizetype dois = database.indexOf(QLatin1Char(':'));
    if (dois < 2) return false;
    const QChar primeiro = database.at(0);
    // Paths starting with a separator or a dot are local even when a colon appears later.
    return primeiro != QLatin1Char('/') && primeiro != QLatin1Char('\\') && primeiro != QLatin1Char('.');
}

namespace {
// A copy with a new message but the same codes, system error and arguments, so causa() still
// classifies it the same way.
DbError comMensagem(const DbError& e, const QString& mensagem) {
    DbError out(mensagem, e.sqlcode(), e.gdscode());
    out.codigos = e.codigos;
    out.erroSistema = e.erroSistema;
    out.argumentos = e.argumentos;
    return out;
}
} // namespace

// ---------------------------------------------------------------- timeout

// Watches the calls into the client library of a server connection. While a
// call waits for the server longer than the limit, the connection is dropped
// from this thread; the blocked call then returns with a network error. (A
// server that stopped answering keeps the TCP connection open, so the call
// would otherwise wait for ever.)
class Connection::Vigia {
  public:
    using Relogio = std::chrono::steady_clock;

    // thread_ is declared last, so the mutex, condition variable and deadline already exist when
    // the thread starts running roda().
    Vigia(IAttachment* att, int segundos) : att_(att), limite_(segundos), thread_([this] { roda(); }) {}
    // Sets the stop flag under the lock, wakes the thread and joins it, so no cancel can reach the
    // attachment after destruction.
    ~Vigia() {
        {
            std::lock_guard<std::mutex> l(m_);
            fim_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

    int segundos() const { return int(limite_.count()); }
    bool disparou() const { return disparou_; }

    // Sets whether a call is waiting; returns what was set before.
    bool define(bool esperando) {
        std::lock_guard<std::mutex> l(m_);
        const bool antes = prazo_.has_value();
        if (esperando)
            prazo_ = Relogio::now() + limite_;
        else
            prazo_.reset();
        cv_.notify_all();
        return antes;
    }

  private:
    // With no deadline it sleeps; before the deadline it sleeps until it; past it, it clears the
    // deadline, marks the watchdog as fired and cancels. Re-checking in the loop absorbs spurious
    // wakeups and deadlines that change while sleeping.
    void roda() {
        std::unique_lock<std::mutex> l(m_);
        while (!fim_) {
            if (!prazo_) {
                cv_.wait(l);
                continue;
            }
            if (Relogio::now() < *prazo_) {
                cv_.wait_until(l, *prazo_);
                continue;
            }
            prazo_.reset();
            disparou_ = true;
            // The lock is dropped around the cancel so the blocked thread can call define() as its
            // call returns without waiting on this one.
            l.unlock();
            Status st;
            // fb_cancel_abort drops the attachment; the blocked call returns with a network error,
            // which Status::check reports as a lost connection.
            att_->cancelOperation(&st, fb_cancel_abort);
            l.lock();
        }
    }

    IAttachment* att_;
    std::chrono::seconds limite_;
    std::mutex m_;
    std::condition_variable cv_;
    std::optional<Relogio::time_point> prazo_;
    bool fim_ = false;
    // Atomic because the calling thread reads it without the lock; nothing resets it once set.
    std::atomic<bool> disparou_{false};
    std::thread thread_;
};

// A stretch in which the program waits for the server (esperando) or does
// its own work between two answers (not esperando); nests.
class Connection::Espera {
  public:
    // A null Vigia, for a local database or no timeout, makes this a no-op with antes_ false.
    Espera(Vigia* v, bool esperando = true) : v_(v), antes_(v && v->define(esperando)) {}
    ~Espera() {
        // Restoring true after an inner non-waiting stretch starts a new full deadline rather than
        // resuming the old one.
        if (v_) v_->define(antes_);
    }
    Espera(const Espera&) = delete;
    Espera& operator=(const Espera&) = delete;

  private:
    Vigia* v_;
    bool antes_;
};

// Runs f inside a waiting stretch. A DbError passes through unchanged unless the watchdog fired
// and the message is a lost connection not yet reworded.
template <class F> decltype(auto) Connection::vigiado(F&& f) {
    Espera espera(vigia_.get());
    try {
        return f();
    } catch (const DbError& e) {
        const QString jaDito = kConexaoPerdida + QStringLiteral(": o servidor não respondeu");
        // Calls nest (run calls executa, which calls prepare), so the jaDito test stops an outer
        // level from wrapping an error the inner level already reworded.
        if (!vigia_ || !vigia_->disparou() || !e.message().startsWith(kConexaoPerdida) ||
            e.message().startsWith(jaDito))
            throw;
        // The connection was dropped here because the server stopped answering.
        const QString motor = e.message().mid(kConexaoPerdida.size() + 2);
        throw comMensagem(
            e,
            kConexaoPerdida +
                QStringLiteral(": o servidor não respondeu em %1 s (%2)").arg(vigia_->segundos()).arg(motor));
    }
}

// ---------------------------------------------------------------- Connection

Connection::~Connection() {
    // Cached statements are freed first, while the attachment still exists.
    cache_.clear();
    if (att_) {
        Status st;
        {
            // The detach runs as a wait, so a server that stopped answering is cut off by the
            // watchdog instead of hanging the destructor.
            Espera espera(vigia_.get());
            att_->detach(&st);
        }
        // The watchdog thread is stopped before the attachment may be released, so it cannot
        // cancel on a released object.
        vigia_.reset();
        // release() is called only when detach reported a failure.
        if (st.failed()) att_->release();
    }
}

std::unique_ptr<Connection> Connection::attach(const ConnectionParams& params, bool creating, int pageSize) {
    // Steps: charset id, parameter block, attach or create, error rewording, then the watchdog for
    // server connections with a timeout.
    std::unique_ptr<Connection> c(new Connection);
    c->params_ = params;
    c->charsetId_ = charsetIdOf(params.charset);
    // Text is read and written as UTF-8 only for charset id 4; every other id uses cp1252.
    c->utf8_ = c->charsetId_ == 4;
    const QByteArray dpb = dpbFor(params, creating, pageSize);
    const bool servidor = ehServidor(params.database);
    const auto inicio = std::chrono::steady_clock::now();
    Status st;
    // The database path goes to the client library in the local 8-bit encoding.
    const QByteArray nome = params.database.toLocal8Bit();
    const auto* bytes = reinterpret_cast<const unsigned char*>(dpb.constData());
    c->att_ = creating ? provider()->createDatabase(&st, nome.constData(), unsigned(dpb.size()), bytes)
                       : provider()->attachDatabase(&st, nome.constData(), unsigned(dpb.size()), bytes);
    try {
        st.check();
    } catch (const DbError& e) {
        // The engine reports a server that accepted the connection but never
        // answered as a rejected connection; say what happened.
        const auto passou = std::chrono::steady_clock::now() - inicio;
        // Example: with a 10 s timeout, an attach to a server that fails as ServidorInacessivel
        // after 10.2 s is reported as "o servidor não respondeu em 10 s (...)"; one that fails
        // after 2 s keeps its own message.
        if (servidor && params.timeoutSegundos > 0 &&
            passou >= std::chrono::seconds(params.timeoutSegundos) && e.causa() == Causa::ServidorInacessivel)
            throw comMensagem(e, QStringLiteral("o servidor não respondeu em %1 s (%2)")
                                     .arg(params.timeoutSegundos)
                                     .arg(e.message()));
        throw;
    }
    if (servidor && params.timeoutSegundos > 0)
        c->vigia_ = std::make_unique<Vigia>(c->att_, params.timeoutSegundos);
    return c;
}

std::unique_ptr<Connection> Connection::open(const ConnectionParams& params) {
    return attach(params, false, 0);
}

std::unique_ptr<Connection> Connection::create(const ConnectionParams& params, int pageSize) {
    return attach(params, true, pageSize);
}

bool Connection::test(const ConnectionParams& params, QString* error) {
    try {
        // The connection opened here is detached when c goes out of scope.
        auto c = open(params);
        return true;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return false;
    }
}

void Connection::dropDatabase() {
    // Statements are freed before the drop, while the attachment still holds them.
    cache_.clear();
    vigiado([&] {
        Status st;
        att_->dropDatabase(&st);
        // att_ is cleared only on success, so the destructor never detaches a dropped database,
        // while a failed drop leaves it attached.
        if (!st.failed()) att_ = nullptr;
        st.check();
    });
    // The watchdog stops after the drop; with att_ null, the destructor does nothing more.
    vigia_.reset();
}

QString Connection::decode(const char* data, unsigned len) const {
    // Charsets other than UTF8, NONE and OCTETS included, are read as cp1252.
    if (utf8_) return QString::fromUtf8(data, int(len));
    return cp1252::decode(data, qsizetype(len));
}

QByteArray Connection::encode(const QString& text) const {
    if (utf8_) return text.toUtf8();
    return cp1252::encode(text);
}

Transaction Connection::begin(TxKind kind) {
    Status st;
    IXpbBuilder* tpb = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    // ReadCommitted is a writable read-committed transaction that sees the latest committed record
    // version and waits on locks; any other kind is a read-only snapshot that fails at once on a
    // lock conflict.
    if (kind == TxKind::ReadCommitted) {
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_wait);
    } else {
        tpb->insertTag(&st, isc_tpb_read);
        tpb->insertTag(&st, isc_tpb_concurrency);
        tpb->insertTag(&st, isc_tpb_nowait);
    }
    st.check();
    ITransaction* tra = vigiado([&] {
        // The block is read from the builder and disposed inside the same waiting stretch, after
        // the transaction starts.
        ITransaction* t = att_->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        tpb->dispose();
        st.check(QStringLiteral("start transaction"));
        return t;
    });
    return Transaction(this, tra, kind);
}

void Connection::executeImmediate(const QString& sql) {
    // Runs in its own read-committed transaction; if the statement throws, t goes out of scope
    // uncommitted and its destructor rolls back.
    cache_.clear(); // DDL may change what cached statements refer to
    Transaction t = begin(TxKind::ReadCommitted);
    vigiado([&] {
        Status st;
        // Passes length 0 with dialect 3; the encoded text keeps QByteArray's terminating zero
        // byte.
        att_->execute(&st, t.tra_, 0, encode(sql).constData(), 3, nullptr, nullptr, nullptr, nullptr);
        st.check();
    });
    t.commit();
}

std::shared_ptr<Connection::Prepared> Connection::prepare(ITransaction* tra, const QString& sql) {
    // Searches from the newest entry; a match moves to the back, so the back holds the most
    // recently used statement and the front the oldest.
    for (size_t i = cache_.size(); i-- > 0;) {
        // A busy statement with the same text is skipped, so a query run again inside a callback
        // of its own cursor gets a second statement.
        if (cache_[i]->sql == sql && !cache_[i]->busy) {
            if (i + 1 != cache_.size()) {
                auto p = std::move(cache_[i]);
                cache_.erase(cache_.begin() + i);
                cache_.push_back(std::move(p));
            }
            return cache_.back();
        }
    }
    auto p = std::make_shared<Prepared>();
    p->sql = sql;
    Status st;
    const QByteArray text = encode(sql);
    vigiado([&] {
        // Dialect 3, with the metadata fetched together with the prepare.
        p->stmt = att_->prepare(&st, tra, unsigned(text.size()), text.constData(), 3,
                                IStatement::PREPARE_PREFETCH_METADATA);
        st.check();
    });
    p->type = p->stmt->getType(&st);
    p->in = p->stmt->getInputMetadata(&st);
    p->out = p->stmt->getOutputMetadata(&st);
    st.check();
    QStringList names;
    const unsigned n = p->out->getCount(&st);
    p->outLength = p->out->getMessageLength(&st);
    p->layout.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        const char* alias = p->out->getAlias(&st, i);
        // Aliases are trimmed and upper-cased to match how Columns keys them; a missing alias
        // becomes an empty name.
        names << QString::fromUtf8(alias ? alias : "").trimmed().toUpper();
        ColumnLayout& c = p->layout[i];
        // The lowest bit marks a nullable column and is cleared so the type compares with the
        // SQL_xxx constants.
        c.type = p->out->getType(&st, i) & ~1u;
        c.offset = p->out->getOffset(&st, i);
        c.nullOffset = p->out->getNullOffset(&st, i);
        c.length = p->out->getLength(&st, i);
        c.scale = p->out->getScale(&st, i);
        c.subType = p->out->getSubType(&st, i);
    }
    st.check();
    p->columns = std::make_shared<const Columns>(names);
    // The oldest statement no cursor holds makes room (one that a cursor
    // holds lives on with the cursor).
    constexpr size_t kCacheSize = 96;
    // When 96 statements are cached, the oldest idle one is dropped; if every one is busy, the
    // oldest is dropped from the cache and lives on with its cursor.
    if (cache_.size() >= kCacheSize) {
        const auto idle = std::find_if(cache_.begin(), cache_.end(), [](const auto& c) { return !c->busy; });
        cache_.erase(idle != cache_.end() ? idle : cache_.begin());
    }
    cache_.push_back(p);
    return p;
}

namespace {

// The scaled integer of an exact number, when it fits in 64 bits.
bool decimalUnits(const Decimal& d, qint64* units) {
    // Prints the value at its own scale, removes the point and parses: 12.34 gives "1234", -0.50
    // gives "-050" and then -50. Digits beyond 64 bits fail.
    QString t = d.toString(d.scale());
    t.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 u = t.toLongLong(&ok);
    if (ok && units) *units = u;
    return ok;
}

// Builds the input message: the metadata follows the values given, and the
// engine converts to what each parameter needs.
struct InputMessage {
    // Owns the metadata built for the values given and the bytes of the message.
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    ~InputMessage() {
        if (meta) meta->release();
    }
};

// Two passes: the first sets the type of each parameter from its value through a metadata builder,
// the second writes the values at the offsets the new metadata gives. Strings and byte arrays are
// encoded in the first pass and kept in texts.
void buildInput(Connection& conn, IAttachment* att, ITransaction* tra, IMessageMetadata* in,
                const Params& params, InputMessage& msg, const QString& sql) {
    Status st;
    const unsigned n = in->getCount(&st);
    st.check();
    // The count of values must match the statement's parameters exactly; the message shows up to
    // 200 characters of the simplified SQL.
    if (n != params.size())
        throw DbError(QStringLiteral("Statement expects %1 parameter(s), %2 given: %3")
                          .arg(n)
                          .arg(params.size())
                          .arg(sql.simplified().left(200)));
    if (n == 0) return;
    IMetadataBuilder* b = in->getBuilder(&st);
    st.check();
    std::vector<QByteArray> texts(n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned origType = in->getType(&st, i) & ~1u;
        const Value& v = params[i];
        const auto& s = v.storage();
        if (v.isNull()) {
            // A null keeps the parameter's own type with the nullable bit set.
            b->setType(&st, i, origType | 1);
        } else if (origType == SQL_BLOB &&
                   (std::holds_alternative<QString>(s) || std::holds_alternative<QByteArray>(s))) {
            b->setType(&st, i, SQL_BLOB | 1);
            texts[i] = std::holds_alternative<QString>(s) ? conn.encode(std::get<QString>(s))
                                                          : std::get<QByteArray>(s);
        } else if (std::holds_alternative<qint64>(s)) {
            b->setType(&st, i, SQL_INT64 | 1);
            b->setLength(&st, i, 8);
            b->setScale(&st, i, 0);
        } else if (auto d = std::get_if<Decimal>(&s); d && decimalUnits(*d, nullptr)) {
            b->setType(&st, i, SQL_INT64 | 1);
            b->setLength(&st, i, 8);
            b->setScale(&st, i, -d->scale());
        } else if (std::holds_alternative<double>(s)) {
            b->setType(&st, i, SQL_DOUBLE | 1);
            b->setLength(&st, i, 8);
            b->setScale(&st, i, 0);
        } else if (std::holds_alternative<QDate>(s)) {
            b->setType(&st, i, SQL_TYPE_DATE | 1);
            b->setLength(&st, i, 4);
        } else if (std::holds_alternative<QTime>(s)) {
            b->setType(&st, i, SQL_TYPE_TIME | 1);
            b->setLength(&st, i, 4);
        } else if (std::holds_alternative<QDateTime>(s)) {
            b->setType(&st, i, SQL_TIMESTAMP | 1);
            b->setLength(&st, i, 8);
        } else if (std::holds_alternative<bool>(s)) {
            b->setType(&st, i, SQL_BOOLEAN | 1);
            b->setLength(&st, i, 1);
        } else {
            // Any other value is sent as text and the engine converts it to what the parameter
            // needs.
            texts[i] =
                std::holds_alternative<QByteArray>(s) ? std::get<QByteArray>(s) : conn.encode(v.toString());
            // Texts over 32765 bytes are refused; since this is enforced, the length stored in two
            // bytes below always fits.
            if (texts[i].size() > 32765)
                throw DbError(QStringLiteral("Parameter %1 is too long for a text parameter").arg(i + 1));
            b->setType(&st, i, SQL_VARYING | 1);
            b->setLength(&st, i, unsigned(std::max<qsizetype>(1, texts[i].size())));
            // Byte arrays go as charset 1, the OCTETS id above, so they are not converted; strings
            // use the connection charset.
            b->setCharSet(&st, i, std::holds_alternative<QByteArray>(s) ? 1 : conn.charsetId());
            b->setScale(&st, i, 0);
        }
        st.check();
    }
    msg.meta = b->getMetadata(&st);
    b->release();
    st.check();
    // The buffer is zero-filled to the length that the built metadata reports.
    msg.buffer.assign(msg.meta->getMessageLength(&st), 0);
    unsigned char* buf = msg.buffer.data();
    for (unsigned i = 0; i < n; ++i) {
        const unsigned off = msg.meta->getOffset(&st, i);
        const unsigned nullOff = msg.meta->getNullOffset(&st, i);
        const unsigned type = msg.meta->getType(&st, i) & ~1u;
        const Value& v = params[i];
        const auto& s = v.storage();
        *reinterpret_cast<short*>(buf + nullOff) = v.isNull() ? -1 : 0;
        if (v.isNull()) continue;
        switch (type) {
        case SQL_BLOB: {
            ISC_QUAD id;
            // The blob is created in the statement's transaction and its id is written into the
            // message.
            IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
            st.check();
            const QByteArray& data = texts[i];
            // Written in segments of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464.
            for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
                const auto len = unsigned(std::min<qsizetype>(32768, data.size() - pos));
                blob->putSegment(&st, len, data.constData() + pos);
                st.check();
            }
            blob->close(&st);
            st.check();
            std::memcpy(buf + off, &id, sizeof id);
            break;
        }
        case SQL_INT64: {
            qint64 units = 0;
            if (std::holds_alternative<qint64>(s))
                units = std::get<qint64>(s);
            else
                decimalUnits(std::get<Decimal>(s), &units);
            std::memcpy(buf + off, &units, 8);
            break;
        }
        case SQL_DOUBLE: {
            const double d = std::get<double>(s);
            std::memcpy(buf + off, &d, 8);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate d = std::get<QDate>(s);
            const ISC_DATE x = util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(buf + off, &x, 4);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = std::get<QTime>(s);
            const ISC_TIME x = util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                  unsigned(t.second()), unsigned(t.msec()) * 10);
            std::memcpy(buf + off, &x, 4);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = std::get<QDateTime>(s);
            ISC_TIMESTAMP x;
            x.timestamp_date = util()->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                  unsigned(dt.date().day()));
            x.timestamp_time =
                util()->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                   unsigned(dt.time().second()), unsigned(dt.time().msec()) * 10);
            std::memcpy(buf + off, &x, 8);
            break;
        }
        case SQL_BOOLEAN:
            buf[off] = std::get<bool>(s) ? 1 : 0;
            break;
        case SQL_VARYING: {
            const QByteArray& t = texts[i];
            const auto len = static_cast<unsigned short>(t.size());
            std::memcpy(buf + off, &len, 2);
            // An empty text writes only the zero length.
            if (len) std::memcpy(buf + off + 2, t.constData(), len);
            break;
        }
        default:
            break;
        }
    }
    st.check();
}

// Reads every segment into one array. RESULT_SEGMENT means only part of a segment fit in the
// buffer, and it is appended like a full one; any other result, normally no more data, ends the
// loop.
QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id) {
    Status st;
    IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
    st.check(QStringLiteral("open blob"));
    QByteArray out;
    char seg[32768];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, sizeof seg, seg, &got);
        st.check(QStringLiteral("read blob"));
        if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
        out.append(seg, int(got));
    }
    // Errors from closing the blob are not checked.
    blob->close(&st);
    return out;
}

// A negative scale gives a Decimal: 12345 with scale -2 is 123.45. A positive scale multiplies, so
// 5 with scale 2 is 500. Scale 0 gives the integer.
Value numeric(qint64 raw, int scale) {
    if (scale < 0) return Value(Decimal(raw, -scale));
    if (scale > 0) {
        for (int i = 0; i < scale; ++i)
            raw *= 10;
    }
    return Value(raw);
}

Value readColumn(Connection& conn, IAttachment* att, ITransaction* tra, const ColumnLayout& c,
                 const unsigned char* buf) {
    // A nonzero null indicator gives an empty Value, whatever the type.
    if (*reinterpret_cast<const short*>(buf + c.nullOffset) != 0) return {};
    const unsigned char* p = buf + c.offset;
    switch (c.type) {
    case SQL_TEXT:
        // The whole declared length is decoded, so CHAR values keep their padding blanks.
        return Value(conn.decode(reinterpret_cast<const char*>(p), c.length));
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, 2);
        return Value(conn.decode(reinterpret_cast<const char*>(p + 2), len));
    }
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, p, 2);
        return numeric(v, c.scale);
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return numeric(v, c.scale);
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, 8);
        return numeric(v, c.scale);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return Value(double(v));
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, 8);
        return Value(v);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, 4);
        unsigned y, m, dd;
        util()->decodeDate(d, &y, &m, &dd);
        return Value(QDate(int(y), int(m), int(dd)));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, 4);
        unsigned h, mi, s, f;
        util()->decodeTime(t, &h, &mi, &s, &f);
        // Tenths of milliseconds back to milliseconds: 1230 becomes 123.
        return Value(QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, 8);
        unsigned y, m, dd, h, mi, s, f;
        util()->decodeDate(ts.timestamp_date, &y, &m, &dd);
        util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
        return Value(QDateTime(QDate(int(y), int(m), int(dd)), QTime(int(h), int(mi), int(s), int(f / 10))));
    }
    case SQL_BOOLEAN:
        return Value(*p != 0);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        // The blob is read at once, in the row's transaction, while the row is decoded.
        const QByteArray data = readBlob(att, tra, id);
        // Subtype 1 is text and is decoded in the connection charset; other blobs stay as bytes.
        if (c.subType == 1) return Value(conn.decode(data.constData(), unsigned(data.size())));
        return Value(data);
    }
    default:
        // Types not listed come back as an empty Value.
        return {};
    }
}

// The values of the fetched message, into `values` (sized to the columns).
void readRow(Connection& conn, IAttachment* att, ITransaction* tra, const std::vector<ColumnLayout>& layout,
             const unsigned char* buf, std::vector<Value>& values) {
    values.resize(layout.size());
    for (size_t i = 0; i < layout.size(); ++i)
        values[i] = readColumn(conn, att, tra, layout[i], buf);
}

} // namespace

void Connection::run(ITransaction* tra, const QString& sql, const Params& params,
                     const std::function<bool(const Row&)>* fn, qint64* affected) {
    // A committed or rolled-back transaction has a null handle and is refused here.
    if (!tra) throw DbError(QStringLiteral("Transaction is not active"));
    vigiado([&] { executa(tra, sql, params, fn, affected); });
}

// Prepares through the cache, builds the input, then either runs a cursor over every row or
// executes once; each call adds one to statements_.
void Connection::executa(ITransaction* tra, const QString& sql, const Params& params,
                         const std::function<bool(const Row&)>* fn, qint64* affected) {
    const std::shared_ptr<Prepared> p = prepare(tra, sql);
    InputMessage in;
    buildInput(*this, att_, tra, p->in, params, in, sql);
    Status st;
    // At least one byte, so data() is not null when a statement has no output columns.
    std::vector<unsigned char> out(std::max(1u, p->outLength));
    const size_t ncols = p->layout.size();
    ++statements_;
    Row row(p->columns, {});
    std::vector<Value> values;
    // Decodes the fetched message into a Row and hands it to the caller's function.
    auto deliver = [&]() -> bool {
        readRow(*this, att_, tra, p->layout, out.data(), values);
        row = Row(p->columns, std::move(values));
        // The caller's work on the row is no wait for the server.
        Espera trabalho(vigia_.get(), false);
        return (*fn)(row);
    };
    if (p->isSelect()) {
        IResultSet* rs =
            p->stmt->openCursor(&st, tra, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(), p->out, 0);
        st.check();
        // Busy while the cursor is open, so prepare() will not hand this statement to a nested
        // call with the same SQL.
        p->busy = true;
        try {
            // Any status but OK ends the loop, and the status vector is read
            // after every fetch: a connection shut down under the cursor
            // must not be taken for another row.
            for (;;) {
                const int r = rs->fetchNext(&st, out.data());
                st.check();
                if (r != IStatus::RESULT_OK) break;
                // A null fn fetches and drops every row; fn returning false stops early.
                if (fn && !deliver()) break;
            }
        } catch (...) {
            // On any exception the cursor is closed with its own Status, so the close cannot mask
            // the first error, and it is released only if the close fails.
            p->busy = false;
            Status st2;
            rs->close(&st2);
            if (st2.failed()) rs->release();
            throw;
        }
        p->busy = false;
        // On the normal path, a failed close is reported.
        rs->close(&st);
        st.check();
        return;
    }
    p->stmt->execute(&st, tra, in.meta, in.buffer.empty() ? nullptr : in.buffer.data(),
                     ncols ? p->out : nullptr, ncols ? out.data() : nullptr);
    st.check();
    // Affected records are read only for statements that are not SELECTs; for a SELECT the
    // caller's count stays as it was.
    if (affected) *affected = qint64(p->stmt->getAffectedRecords(&st));
    // A statement with output that is not a SELECT, such as an executed procedure, delivers its
    // single row.
    if (fn && ncols) deliver();
}

// ---------------------------------------------------------------- Cursor

struct Cursor::State {
    // Plain pointer: the destructor uses conn's watchdog, so the Connection must outlive the
    // cursor.
    Connection* conn = nullptr;
    ITransaction* tra = nullptr;
    // Keeps the statement alive even after the cache drops it.
    std::shared_ptr<Connection::Prepared> p;
    IResultSet* rs = nullptr;
    std::vector<unsigned char> buffer;
    Status status; // one status object for every fetch
    // A statement that is not a SELECT (a procedure executed with output):
    // its single row of output, not read yet.
    bool pending = false;

    // The cursor is closed inside a waiting stretch so a silent server is cut off; then the
    // statement is marked idle so the cache can reuse it.
    ~State() {
        if (rs) {
            Status st;
            Connection::Espera espera(conn->vigia_.get());
            rs->close(&st);
            if (st.failed()) rs->release();
        }
        if (p) p->busy = false;
    }
};

Cursor::Cursor() = default;
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

void Cursor::close() {
    // Destroying the state closes the result set; next() then returns false.
    state_.reset();
}

bool Cursor::next() {
    if (!state_) return false;
    State& s = *state_;
    // Without a result set, the single pending row of a non-SELECT is returned once; the following
    // call closes the cursor and returns false.
    if (!s.rs) {
        if (!s.pending) {
            close();
            return false;
        }
        s.pending = false;
    } else {
        int r = IStatus::RESULT_NO_DATA;
        try {
            // Only the fetch runs under the watchdog; the caller's work between rows does not.
            s.conn->vigiado([&] {
                r = s.rs->fetchNext(&s.status, s.buffer.data());
                s.status.check();
            });
        } catch (...) {
            // A failed fetch closes the cursor before the error goes on, so the statement becomes
            // idle again.
            close();
            throw;
        }
        if (r != IStatus::RESULT_OK) {
            close();
            return false;
        }
    }
    // Rows are decoded into row_'s own values, which share the cursor's columns.
    readRow(*s.conn, s.conn->att_, s.tra, s.p->layout, s.buffer.data(), row_.values_);
    return true;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Transaction&& o) noexcept : conn_(o.conn_), tra_(o.tra_), kind_(o.kind_) {
    // The moved-from transaction keeps no handle, so its destructor does nothing.
    o.tra_ = nullptr;
}

Transaction& Transaction::operator=(Transaction&& o) noexcept {
    if (this != &o) {
        // The current transaction is rolled back first, and any error is swallowed because the
        // operator is noexcept.
        if (tra_) {
            try {
                rollback();
            } catch (...) {
            }
        }
        conn_ = o.conn_;
        tra_ = o.tra_;
        kind_ = o.kind_;
        o.tra_ = nullptr;
    }
    return *this;
}

Transaction::~Transaction() {
    // A transaction still active at destruction is rolled back inside a waiting stretch; release()
    // is called only if the rollback fails. conn_ must still exist here.
    if (tra_) {
        Status st;
        Connection::Espera espera(conn_->vigia_.get());
        tra_->rollback(&st);
        if (st.failed()) tra_->release();
        tra_ = nullptr;
    }
}

Cursor Transaction::open(const QString& sql, const Params& params) {
    if (!tra_) throw DbError(QStringLiteral("Transaction is not active"));
    auto s = std::make_unique<Cursor::State>();
    s->conn = conn_;
    s->tra = tra_;
    // Prepare, input and open or execute all run in one waiting stretch.
    conn_->vigiado([&] {
        s->p = conn_->prepare(tra_, sql);
        Connection::Prepared& p = *s->p;
        InputMessage in;
        buildInput(*conn_, conn_->att_, tra_, p.in, params, in, sql);
        s->buffer.assign(std::max(1u, p.outLength), 0);
        ++conn_->statements_;
        void* input = in.buffer.empty() ? nullptr : in.buffer.data();
        Status st;
        if (p.isSelect()) {
            s->rs = p.stmt->openCursor(&st, tra_, in.meta, input, p.out, 0);
            st.check();
            // A SELECT keeps its statement busy until the cursor's state is destroyed.
            p.busy = true;
        } else {
            const bool output = !p.layout.empty();
            p.stmt->execute(&st, tra_, in.meta, input, output ? p.out : nullptr,
                            output ? s->buffer.data() : nullptr);
            st.check();
            // A non-SELECT runs at once; when it has output columns, its row waits in the buffer
            // for the first next().
            s->pending = output;
        }
    });
    Cursor c;
    // The cursor gets the statement's columns, so columns() works before the first row.
    c.columns_ = s->p->columns;
    c.row_ = Row(c.columns_, {});
    c.state_ = std::move(s);
    return c;
}

ResultSet Transaction::query(const QString& sql, const Params& params) {
    ResultSet rs;
    Cursor c = open(sql, params);
    rs.columns = c.columns();
    // Every row is copied into memory before returning.
    while (c.next())
        rs.rows.push_back(c.row());
    return rs;
}

// fn runs between fetches, outside any waiting stretch; returning false leaves the remaining rows
// unfetched.
void Transaction::forEach(const QString& sql, const Params& params,
                          const std::function<bool(const Row&)>& fn) {
    Cursor c = open(sql, params);
    while (c.next())
        if (!fn(c.row())) break;
}

Row Transaction::first(const QString& sql, const Params& params) {
    Cursor c = open(sql, params);
    // Only the first row is read; the cursor closes on return. With no rows, an empty Row without
    // columns comes back.
    return c.next() ? c.row() : Row();
}

qint64 Transaction::execute(const QString& sql, const Params& params) {
    qint64 n = 0;
    // Returns the records affected; a SELECT gives 0 and its rows are fetched and discarded.
    conn_->run(tra_, sql, params, nullptr, &n);
    return n;
}

void Transaction::prepareOnly(const QString& sql) {
    if (!tra_) throw DbError(QStringLiteral("Transaction is not active"));
    // Only fills the cache, so errors in the SQL show up now rather than at the first run.
    conn_->prepare(tra_, sql);
}

void Transaction::executeImmediate(const QString& sql) {
    if (!tra_) throw DbError(QStringLiteral("Transaction is not active"));
    // The cache is emptied, as the statement may change what cached statements refer to; it runs
    // in this transaction and is not committed here.
    conn_->cache_.clear();
    const QByteArray text = conn_->encode(sql);
    ++conn_->statements_;
    conn_->vigiado([&] {
        Status st;
        conn_->att_->execute(&st, tra_, unsigned(text.size()), text.constData(), 3, nullptr, nullptr, nullptr,
                             nullptr);
        st.check();
    });
}

void Transaction::commit() {
    // A transaction already ended is a no-op.
    if (!tra_) return;
    conn_->vigiado([&] {
        Status st;
        tra_->commit(&st);
        // The handle is cleared only on success, so after a failed commit the transaction is still
        // active and its destructor rolls it back.
        if (!st.failed()) tra_ = nullptr;
        st.check();
    });
}

void Transaction::rollback() {
    if (!tra_) return;
    conn_->vigiado([&] {
        Status st;
        tra_->rollback(&st);
        // As in commit(), a failed rollback keeps the handle for the destructor to retry.
        if (!st.failed()) tra_ = nullptr;
        st.check();
    });
}

// ---------------------------------------------------------------- scripts

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    // The terminator starts as ';' and is changed by SET TERM.
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&]() {
        // Statements are trimmed, and empty ones are dropped, so ";;" adds nothing.
        const QString s = cur.trimmed();
        if (!s.isEmpty()) out << s;
        cur.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        // SET TERM at the start of a statement
        if (cur.trimmed().isEmpty() &&
            script.mid(i, 8).compare(QLatin1String("SET TERM"), Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 8;
            while (j < n && script[j].isSpace())
                ++j;
            qsizetype k = j;
            while (k < n && !script[k].isSpace())
                ++k;
            const QString newTerm = script.mid(j, k - j);
            const qsizetype end = script.indexOf(term, k); // "SET TERM ^ ;" ends with the old terminator
            // Without the old terminator after SET TERM, the rest of the script is not read.
            if (end < 0) break;
            i = end + term.size();
            term = newTerm;
            cur.clear();
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            const qsizetype e = script.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e + 1;
            // A line comment leaves only its line break, and one running to the end leaves nothing
            // after it.
            cur += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype e = script.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            // An unclosed block comment runs to the end of the script.
            cur += QLatin1Char(' '); // comments are not sent
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote stays inside the literal, so 'it''s' is one literal, and a
                    // terminator inside quotes does not split. An unclosed quote takes the rest of
                    // the script.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // Compared case-sensitively wherever it appears outside quotes and comments: "SELECT 1;
        // SELECT 2" gives two statements.
        if (script.mid(i, term.size()) == term) {
            flush();
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    // A last statement without a terminator is still returned.
    flush();
    return out;
}

} // namespace velm::db
