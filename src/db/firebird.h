#pragma once
// Access to the host's Firebird database through the client library's own
// object interface: attachments, transactions, prepared statements with bound
// parameters, exact numerics and text decoded from the connection charset.
#include "db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
} // namespace Firebird

namespace velm::db {

// What went wrong, as far as the engine's status tells it.
enum class Causa {
    NaoEncontrada,       // no database file at that path
    EmUso,               // the file is held by another program (embedded engine)
    Login,               // user name or password refused
    SemPermissao,        // the operating system refused the file
    Danificada,          // not a database, or a damaged one
    ServidorInacessivel, // no server at that address, or it did not answer
    ConexaoPerdida,      // the server went away during the session
    Outra,
};

// A database error, carrying Firebird's own message text and the codes of
// its status vector.
class DbError : public std::runtime_error {
  public:
    DbError(const QString& message, long sqlcode = 0, long gdscode = 0)
        : std::runtime_error(message.toStdString()), message_(message), sqlcode_(sqlcode), gdscode_(gdscode) {
    }
    QString message() const { return message_; }
    long sqlcode() const { return sqlcode_; }
    long gdscode() const { return gdscode_; }

    // Every error code of the status vector, the operating system's error
    // number when it gave one, and the text arguments (file names, the
    // operation, a server's description of the system error).
    std::vector<long> codigos;
    int erroSistema = 0;
    QStringList argumentos;

    Causa causa() const;

  private:
    QString message_;
    long sqlcode_;
    long gdscode_;
};

// The prefix of the message of an error that ended the session with a server.
inline const QString kConexaoPerdida = QStringLiteral("conexão perdida com o servidor");

struct ConnectionParams {
    // A local path (embedded engine) or "host[/port]:path" (a server).
    QString database;
    QString user = QStringLiteral("KRDVELM8");
    QString password = QStringLiteral("tazo");
    QString role = QStringLiteral("RoleName");
    QString charset = QStringLiteral("WIN1252");
    // Creation only: synchronous writes (off for scratch and stand-in databases).
    bool forcedWrites = true;
    // Server connections only: the longest wait, in seconds, for the server to
    // accept the connection and then for each answer (a statement, a fetch, a
    // commit). When it passes the connection is dropped and the call fails
    // with kConexaoPerdida. 0 waits for ever.
    int timeoutSegundos = 0;
};

// Whether a database string names a server ("host[/port]:path") rather than
// a local file.
bool ehServidor(const QString& database);

enum class TxKind {
    ReadCommitted, // registers: sees committed changes, waits on locks
    Snapshot,      // read-only, one consistent view for a whole generation run
};

class Connection;

// Column names of a result, upper case, looked up without regard to case.
class Columns {
  public:
    explicit Columns(QStringList names);
    const QStringList& names() const { return names_; }
    int indexOf(const QString& name) const; // -1 when absent
    int size() const { return int(names_.size()); }
    // Different for every Columns made in the process: a caller that looks a
    // column up by name keeps the index it found for the columns of one
    // statement (engine::ColumnRef).
    quint64 serial() const { return serial_; }

  private:
    QStringList names_;
    QHash<QString, int> index_;
    quint64 serial_;
};

class Row {
  public:
    Row() = default;
    Row(std::shared_ptr<const Columns> cols, std::vector<Value> values)
        : cols_(std::move(cols)), values_(std::move(values)) {}
    const Value& operator[](int i) const { return values_.at(i); }
    // Throws DbError naming the column when the result has no such column.
    const Value& operator[](const QString& name) const;
    const Value& operator[](const char* name) const { return (*this)[QString::fromLatin1(name)]; }
    bool has(const QString& name) const { return cols_ && cols_->indexOf(name) >= 0; }
    int size() const { return int(values_.size()); }
    const Columns& columns() const { return *cols_; }
    const std::vector<Value>& values() const { return values_; }
    // The same row with the value of column `i` replaced.
    Row with(int i, Value v) const {
        Row r(*this);
        r.values_.at(size_t(i)) = std::move(v);
        return r;
    }

  private:
    friend class Cursor; // refills the row it fetched last in place
    std::shared_ptr<const Columns> cols_;
    std::vector<Value> values_;
};

// A whole result held in memory, like a client dataset.
class ResultSet {
  public:
    std::shared_ptr<const Columns> columns;
    std::vector<Row> rows;
    int size() const { return int(rows.size()); }
    bool empty() const { return rows.empty(); }
    const Row& operator[](int i) const { return rows.at(i); }
    auto begin() const { return rows.begin(); }
    auto end() const { return rows.end(); }
};

using Params = std::vector<Value>;

// The rows of one SELECT as they come from the database, one at a time:
// nothing but the current row is held, whatever the size of the result.
// A cursor is closed when it reaches the end, by close() or when it goes;
// it must not outlive its transaction.
class Cursor {
  public:
    Cursor();
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    Cursor(const Cursor&) = delete;
    ~Cursor();

    // Fetches the next row; false at the end (the cursor is then closed).
    bool next();
    // The row fetched last, valid up to the next call of next(): the same
    // Row object is refilled with each row.
    const Row& row() const { return row_; }
    const std::shared_ptr<const Columns>& columns() const { return columns_; }
    bool isOpen() const { return state_ != nullptr; }
    void close();

  private:
    friend class Transaction;
    struct State;
    std::unique_ptr<State> state_;
    std::shared_ptr<const Columns> columns_;
    Row row_;
};

class Transaction {
  public:
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    ~Transaction(); // rolls back when still active

    // Statements take "?" placeholders bound in order.
    ResultSet query(const QString& sql, const Params& params = {});
    // Streams the rows; the callback returns false to stop early.
    void forEach(const QString& sql, const Params& params, const std::function<bool(const Row&)>& fn);
    // Opens a cursor on a SELECT (rows fetched as the caller asks for them).
    Cursor open(const QString& sql, const Params& params = {});
    // First row, or an empty Row (size 0) when there is none.
    Row first(const QString& sql, const Params& params = {});
    // Runs a statement that returns no rows; answers the number of rows affected.
    qint64 execute(const QString& sql, const Params& params = {});
    // Prepares without running (used to check statement texts against a schema).
    void prepareOnly(const QString& sql);
    // Runs a statement without preparing it for reuse (DDL inside this transaction).
    void executeImmediate(const QString& sql);

    void commit();
    void rollback();
    bool active() const { return tra_ != nullptr; }
    TxKind kind() const { return kind_; }
    Connection& connection() const { return *conn_; }

  private:
    friend class Connection;
    Transaction(Connection* conn, Firebird::ITransaction* tra, TxKind kind)
        : conn_(conn), tra_(tra), kind_(kind) {}
    Connection* conn_ = nullptr;
    Firebird::ITransaction* tra_ = nullptr;
    TxKind kind_ = TxKind::ReadCommitted;
};

class Connection {
  public:
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::unique_ptr<Connection> open(const ConnectionParams& params);
    // Creates an empty database (embedded, or on a server) with WIN1252 as its
    // default character set, and returns it attached.
    static std::unique_ptr<Connection> create(const ConnectionParams& params, int pageSize = 8192);
    // True when the database can be attached with these parameters.
    static bool test(const ConnectionParams& params, QString* error = nullptr);

    Transaction begin(TxKind kind = TxKind::ReadCommitted);
    // Runs a DDL or other statement in its own committed transaction.
    void executeImmediate(const QString& sql);
    // Drops the database (used by tests and by a failed creation).
    void dropDatabase();

    const ConnectionParams& params() const { return params_; }
    // Number of statements executed (opened cursors and executions) so far.
    qint64 statementCount() const { return statements_; }
    void resetStatementCount() { statements_ = 0; }

    // Text codec of the connection charset.
    QString decode(const char* data, unsigned len) const;
    QByteArray encode(const QString& text) const;
    unsigned charsetId() const { return charsetId_; }

  private:
    friend class Transaction;
    friend class Cursor;
    Connection() = default;
    struct Prepared;
    class Vigia;
    class Espera;
    static std::unique_ptr<Connection> attach(const ConnectionParams& params, bool creating, int pageSize);
    // Runs one use of the engine under the answer timeout; an error caused by
    // the timeout says so.
    template <class F> decltype(auto) vigiado(F&& f);
    // The statement prepared for `sql`: from the cache when a prepared one is
    // there and no cursor of it is open, else prepared now.
    std::shared_ptr<Prepared> prepare(Firebird::ITransaction* tra, const QString& sql);
    void run(Firebird::ITransaction* tra, const QString& sql, const Params& params,
             const std::function<bool(const Row&)>* fn, qint64* affected);
    void executa(Firebird::ITransaction* tra, const QString& sql, const Params& params,
                 const std::function<bool(const Row&)>* fn, qint64* affected);

    ConnectionParams params_;
    Firebird::IAttachment* att_ = nullptr;
    unsigned charsetId_ = 53; // WIN1252
    bool utf8_ = false;
    qint64 statements_ = 0;
    std::vector<std::shared_ptr<Prepared>> cache_; // most recently used last
    std::unique_ptr<Vigia> vigia_;                 // server connections with a timeout
};

// Splits an SQL script into statements: "--" and "/* */" comments, quoted
// texts, and "SET TERM x ;" to change the terminator around procedure bodies.
QStringList splitSqlScript(const QString& script);

} // namespace velm::db
