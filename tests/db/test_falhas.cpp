// Why a database could not be opened or a session ended: the cause told from
// the engine's status, the headline shown for it, and the timeout that keeps a
// server that stopped answering from hanging the program.
#include "support/tempdb.h"

#include "db/firebird.h"
#include "db/hostdatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <ibase.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velm;
using namespace velm::db;

namespace {

// A TCP listener on loopback that never accepts: the kernel completes the
// connection, nothing ever answers.
class Mudo {
  public:
    // Binding port 0 (sin_port is left zero by a{}) lets the kernel pick a free port, which
    // getsockname reads back into porta_. accept is never called, but the kernel still completes
    // handshakes up to the backlog of 8. A client therefore connects and then waits for bytes that
    // never come.
    Mudo() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
    }
    ~Mudo() { ::close(fd_); }
    quint16 porta() const { return porta_; }

  private:
    int fd_ = -1;
    quint16 porta_ = 0;
};

// Passes the bytes between the client and a server until told to stop
// passing them (a server that no longer answers) or to drop every connection
// (a server or network that went away).
class Intermediario {
  public:
    // Uses the same free-port setup as Mudo. The thread starts last, so roda sees escuta_ and
    // porta_ already set.
    explicit Intermediario(quint16 destino) : destino_(destino) {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(escuta_, 8);
        socklen_t n = sizeof a;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { roda(); });
    }
    // roda reads fim_ at least once per 50 ms poll. Joining before fecha means only one thread
    // ever touches pares_, and no descriptor is closed under a running poll or read.
    ~Intermediario() {
        fim_ = true;
        thread_.join();
        fecha();
        ::close(escuta_);
    }
    quint16 porta() const { return porta_; }
    // congela and derruba only set flags. roda acts on them on its own thread, so the test thread
    // never touches pares_.
    void congela() { congelado_ = true; }
    void derruba() { derrubar_ = true; }

  private:
    void fecha() {
        for (auto [c, s] : pares_) {
            ::close(c);
            ::close(s);
        }
        pares_.clear();
    }
    // Reads at most 64 KiB in one call and writes all of it, looping over partial writes. It
    // returns false on end of stream or any error, which roda takes to mean the link is gone.
    static bool passa(int de, int para) {
        char buf[65536];
        const ssize_t n = ::read(de, buf, sizeof buf);
        if (n <= 0) return false;
        for (ssize_t feito = 0; feito < n;) {
            const ssize_t w = ::write(para, buf + feito, size_t(n - feito));
            if (w <= 0) return false;
            feito += w;
        }
        return true;
    }
    // Each pass rebuilds the poll set: slot 0 is the listener, then the client and server socket
    // of each pair in turn. While frozen, only the listener is polled, so bytes pile up in kernel
    // buffers. The client sees a server that stopped answering but still accepts new connections.
    void roda() {
        while (!fim_) {
            if (derrubar_) {
                fecha();
                derrubar_ = false;
            }
            std::vector<pollfd> fds{{escuta_, POLLIN, 0}};
            if (!congelado_)
                for (auto [c, s] : pares_) {
                    fds.push_back({c, POLLIN, 0});
                    fds.push_back({s, POLLIN, 0});
                }
            // The 50 ms timeout bounds how long a change to fim_, derrubar_ or congelado_ waits
            // before it takes effect.
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                // Each accepted client gets a fresh socket to destino_ on loopback. If that
                // connect fails, both ends are closed, so the client sees its connection drop at
                // once.
                const int c = ::accept(escuta_, nullptr, nullptr);
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(destino_);
                if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    pares_.emplace_back(c, s);
                } else {
                    ::close(c);
                    ::close(s);
                }
                // A new pair changes pares_, so the slots polled in this pass no longer line up
                // with it. The loop starts over instead of reading their revents.
                continue;
            }
            // Slot i is the client and slot i+1 the server of pair (i-1)/2; for example, slots 3
            // and 4 are pair 1. POLLHUP counts too, so a closed end is read, gives 0 bytes, and
            // ends the pass.
            for (std::size_t i = 1; i < fds.size(); i += 2) {
                auto [c, s] = pares_[(i - 1) / 2];
                const bool ok = (!(fds[i].revents & (POLLIN | POLLHUP)) || passa(c, s)) &&
                                (!(fds[i + 1].revents & (POLLIN | POLLHUP)) || passa(s, c));
                // One failed link drops every pair on the next pass, just as derruba would, not
                // only the broken one.
                if (!ok) {
                    derrubar_ = true;
                    break;
                }
            }
        }
    }

    quint16 destino_;
    int escuta_ = -1;
    quint16 porta_ = 0;
    std::vector<std::pair<int, int>> pares_;
    std::atomic<bool> fim_{false}, congelado_{false}, derrubar_{false};
    std::thread thread_;
};

// The message text is fixed, so the cases in CausaDoStatusDoMotor differ only in their status
// codes, system error and arguments.
DbError erroCom(std::vector<long> codigos, int erroSistema = 0, QStringList argumentos = {}) {
    DbError e(QStringLiteral("texto do motor"));
    e.codigos = std::move(codigos);
    e.erroSistema = erroSistema;
    e.argumentos = std::move(argumentos);
    return e;
}

// Port of the loopback test server ("127.0.0.1/3057"), 0 without one.
quint16 portaServidor() {
    const QString s = test::testServer();
    return s.isEmpty() ? 0 : quint16(s.section(QLatin1Char('/'), 1).toUShort());
}

// A database the module user may read, and its connection parameters through
// the given port of loopback.
struct BaseNoServidor {
    test::TempDb db;
    ConnectionParams params;
    // The creating connection makes the table, grants SELECT to KRDVELM8 and commits one row. A
    // connection as the module user through the given port therefore reads exactly one row.
    explicit BaseNoServidor(quint16 porta, int timeout) {
        auto c = db.create();
        c->executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
        c->executeImmediate(QStringLiteral("GRANT SELECT ON T TO KRDVELM8"));
        Transaction tx = c->begin();
        tx.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        tx.commit();
        params.database = QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(db.path);
        params.timeoutSegundos = timeout;
    }
};

} // namespace

TEST(FalhaBase, CausaDoStatusDoMotor) {
    // The same pair isc_io_error and isc_io_open_err can mean a missing file or no permission.
    // Embedded, errno (ENOENT, EACCES) tells them apart; from the server errno is 0 and the
    // system's text in the arguments does it instead.
    struct Caso {
        const char* nome;
        DbError erro;
        Causa causa;
    } casos[] = {
        {"arquivo ausente (embutido)", erroCom({isc_io_error, isc_io_open_err}, ENOENT, {"open", "/x.fdb"}),
         Causa::NaoEncontrada},
        {"arquivo ausente (servidor)",
         erroCom({isc_io_error, isc_io_open_err}, 0, {"open", "No such file or directory"}),
         Causa::NaoEncontrada},
        {"sem permissão (embutido)", erroCom({isc_io_error, isc_io_open_err}, EACCES), Causa::SemPermissao},
        {"sem permissão (servidor)",
         erroCom({isc_io_error, isc_io_open_err}, 0, {"open", "Permission denied"}), Causa::SemPermissao},
        {"em uso", erroCom({isc_io_error, isc_already_opened}, 0, {"lock", "/x.fdb"}), Causa::EmUso},
        {"senha", erroCom({isc_login}), Causa::Login},
        {"não é base", erroCom({isc_bad_db_format}), Causa::Danificada},
        {"arquivo curto",
         erroCom({isc_io_error, isc_random}, 0, {"read", "/x.fdb", "File size is less than expected"}),
         Causa::Danificada},
        {"servidor ausente", erroCom({isc_network_error, isc_net_connect_err}), Causa::ServidorInacessivel},
        {"conexão lida", erroCom({isc_net_read_err}), Causa::ConexaoPerdida},
        {"rede na sessão", erroCom({isc_network_error, isc_net_write_err}), Causa::ConexaoPerdida},
        {"outra", erroCom({isc_deadlock}), Causa::Outra},
    };
    // Causes are compared as ints so that a failure prints numbers.
    for (const Caso& c : casos)
        EXPECT_EQ(int(c.erro.causa()), int(c.causa)) << c.nome;

    // Each cause has its own headline; the missing file keeps the module's message.
    QStringList manchetes;
    // Each headline must differ from all the ones before it, so the eight causes give eight
    // distinct strings. The first one, NaoEncontrada, must equal kBaseNaoEncontrada.
    for (Causa c : {Causa::NaoEncontrada, Causa::EmUso, Causa::Login, Causa::SemPermissao, Causa::Danificada,
                    Causa::ServidorInacessivel, Causa::ConexaoPerdida, Causa::Outra}) {
        const QString m = FalhaConexao{c, {}}.manchete();
        EXPECT_FALSE(manchetes.contains(m)) << m.toStdString();
        manchetes << m;
    }
    EXPECT_EQ(manchetes[0], kBaseNaoEncontrada);
    const FalhaConexao f{Causa::Login, QStringLiteral("Your user name\n and password")};
    // mensagem puts the detail unchanged after a blank line. linha must fit on one line, so the
    // detail goes in parentheses and "name\n and" becomes "name and".
    EXPECT_EQ(f.mensagem(), f.manchete() + QStringLiteral("\n\nYour user name\n and password"));
    EXPECT_EQ(f.linha(), f.manchete() + QStringLiteral(" (Your user name and password)"));
}

TEST(FalhaBase, ArquivosReaisDaoACausaCerta) {
    test::TempDb db;
    db.create()->executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    QFile lixo(db.dir.filePath(QStringLiteral("lixo.fdb")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // Seed 7 makes the 64 KiB of random bytes the same on every run.
    QByteArray bytes(64 * 1024, 0);
    QRandomGenerator gerador(7);
    for (char& b : bytes)
        b = char(gerador.bounded(256));
    lixo.write(bytes);
    lixo.close();
    // A short text file, far smaller than the random one, must also count as damaged, not as
    // missing.
    QFile curto(db.dir.filePath(QStringLiteral("curto.fdb")));
    ASSERT_TRUE(curto.open(QIODevice::WriteOnly));
    curto.write("não sou uma base\n");
    curto.close();

    struct Caso {
        QString caminho;
        Causa causa;
    } casos[] = {
        {db.dir.filePath(QStringLiteral("nada.fdb")), Causa::NaoEncontrada},
        {lixo.fileName(), Causa::Danificada},
        {curto.fileName(), Causa::Danificada},
    };
    // connectPath must fail for each path. The cause goes in falha.causa, and the engine's text,
    // which names the file, follows in mensagem.
    for (const Caso& c : casos) {
        FalhaConexao falha;
        EXPECT_FALSE(connectPath(db.dir.path(), c.caminho, &falha)) << c.caminho.toStdString();
        EXPECT_EQ(int(falha.causa), int(c.causa)) << falha.detalhe.toStdString();
        EXPECT_TRUE(falha.mensagem().contains(QFileInfo(c.caminho).fileName()))
            << "the engine's text follows";
    }

    // Another program holding the file through its own embedded engine.
    QProcess isql;
    // isql-fb opens the file through its own embedded engine. Waiting for the answer to a query
    // makes sure it holds the file before connectPath tries, and connectPath must then report
    // EmUso.
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.path});
    ASSERT_TRUE(isql.waitForStarted(10000)) << "isql-fb (firebird3.0-utils) is needed";
    isql.write("SELECT COUNT(*) FROM T;\n");
    ASSERT_TRUE(isql.waitForReadyRead(20000));
    FalhaConexao falha;
    EXPECT_FALSE(connectPath(db.dir.path(), db.path, &falha));
    EXPECT_EQ(int(falha.causa), int(Causa::EmUso)) << falha.detalhe.toStdString();
    // QUIT and closing stdin let isql end and release the file before db is removed.
    isql.write("QUIT;\n");
    isql.closeWriteChannel();
    isql.waitForFinished(10000);
}

TEST(FalhaBase, ServidorSemUsuarioOuAusente) {
    FalhaConexao falha;
    // No listener is expected on port 1 of loopback, so the connection fails before any login.
    // This part runs even without a test server.
    EXPECT_FALSE(connectPath(QString(), QStringLiteral("127.0.0.1/1:/nada.fdb"), &falha));
    EXPECT_EQ(int(falha.causa), int(Causa::ServidorInacessivel)) << falha.detalhe.toStdString();

    if (portaServidor() == 0) GTEST_SKIP() << "no test server (VELM_TEST_SERVER)";
    // Only the password differs from parameters that work, so the failure must be reported as
    // Login.
    BaseNoServidor base(portaServidor(), 10);
    ConnectionParams errada = base.params;
    errada.password = QStringLiteral("errada");
    try {
        Connection::open(errada);
        FAIL() << "a wrong password was accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(int(e.causa()), int(Causa::Login)) << e.message().toStdString();
    }
}

TEST(TimeoutServidor, ConfiguracaoPadraoArquivoEVariavel) {
    QTemporaryDir pasta;
    // With neither the variable nor the ini file present, kTimeoutPadrao applies.
    qunsetenv("VELM_DB_TIMEOUT");
    EXPECT_EQ(moduleConnectionParams(pasta.path()).timeoutSegundos, kTimeoutPadrao);
    QFile ini(pasta.filePath(QStringLiteral("VelmTCMCE.ini")));
    // A file value counts when it is a whole number of zero or more ("15", "0"); "abc" and "-3"
    // fall back to kTimeoutPadrao. A variable that parses overrides the file ("7" beats "15"),
    // while one that does not ("x") is ignored and the file's 15 stays.
    struct Caso {
        const char* arquivo;
        const char* variavel;
        int esperado;
    } casos[] = {
        {"15", "", 15}, {"0", "", 0},    {"abc", "", kTimeoutPadrao}, {"-3", "", kTimeoutPadrao},
        {"15", "7", 7}, {"15", "x", 15},
    };
    for (const Caso& c : casos) {
        // Truncate rewrites the file from scratch for each case, and the CRLF line endings written
        // here must still be read.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[CONEXAO]\r\nTimeout=") + c.arquivo + "\r\n");
        ini.close();
        qputenv("VELM_DB_TIMEOUT", c.variavel);
        EXPECT_EQ(moduleConnectionParams(pasta.path()).timeoutSegundos, c.esperado)
            << c.arquivo << " " << c.variavel;
    }
    // Cleared so the value does not leak into later tests in the same process.
    qunsetenv("VELM_DB_TIMEOUT");
}

TEST(TimeoutServidor, ServidorQueNaoRespondeAConexao) {
    Mudo mudo;
    ConnectionParams p;
    p.database = QStringLiteral("127.0.0.1/%1:/nada.fdb").arg(mudo.porta());
    p.timeoutSegundos = 1;
    // The attempt runs on its own thread, so a hang shows up as the 30 s wait running out instead
    // of blocking the test. With a 1 s timeout it must fail long before that. The cause number and
    // the message are joined into one string that the main thread checks.
    auto tentativa = std::async(std::launch::async, [p] {
        try {
            Connection::open(p);
            return QStringLiteral("opened");
        } catch (const DbError& e) {
            return QString::number(int(e.causa())) + QLatin1Char(' ') + e.message();
        }
    });
    ASSERT_EQ(tentativa.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the connection hangs";
    const QString r = tentativa.get();
    EXPECT_TRUE(r.startsWith(QString::number(int(Causa::ServidorInacessivel)))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("não respondeu em 1 s"))) << r.toStdString();
}

TEST(TimeoutServidor, ServidorQueParaDeResponderOuCai) {
    if (portaServidor() == 0) GTEST_SKIP() << "no test server (VELM_TEST_SERVER)";
    // "sem resposta" freezes the proxy with a 2 s timeout. "conexão caiu" drops the links with
    // timeout 0, so a dropped connection must be reported even when no timeout is set.
    struct Caso {
        const char* nome;
        bool congela; // stops answering; otherwise the connection drops
        int timeout;
    } casos[] = {{"sem resposta", true, 2}, {"conexão caiu", false, 0}};
    for (const Caso& caso : casos) {
        // Each case gets a fresh proxy, since a frozen one is never unfrozen.
        Intermediario meio(portaServidor());
        BaseNoServidor base(meio.porta(), caso.timeout);
        auto c = Connection::open(base.params);
        Transaction tx = c->begin(TxKind::Snapshot);
        // This first query passes through the proxy while it still forwards bytes, proving the
        // path works before it is broken.
        EXPECT_EQ(tx.query(QStringLiteral("SELECT ID FROM T")).size(), 1);
        if (caso.congela)
            meio.congela();
        else
            meio.derruba();
        QElapsedTimer relogio;
        relogio.start();
        // tx is captured by reference. The get() below is reached in every branch, so the thread
        // ends before tx leaves scope.
        auto consulta = std::async(std::launch::async, [&] {
            try {
                tx.query(QStringLiteral("SELECT ID FROM T WHERE ID > ?"), {0});
                return QStringLiteral("answered");
            } catch (const DbError& e) {
                return e.message();
            }
        });
        // Without derruba, a call stuck here would keep get() waiting for good; dropping the links
        // makes the call fail.
        if (consulta.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << caso.nome << ": the call still waits for the server";
            meio.derruba(); // lets the blocked call end
        }
        const QString r = consulta.get();
        EXPECT_TRUE(r.startsWith(kConexaoPerdida)) << caso.nome << ": " << r.toStdString();
        if (caso.congela) {
            EXPECT_TRUE(r.contains(QStringLiteral("não respondeu em 2 s"))) << r.toStdString();
            // 1900 ms leaves 100 ms of slack below the 2 s timeout, so an error that arrives well
            // before the timeout fails the test.
            EXPECT_GE(relogio.elapsed(), 1900);
        }
        // tx and c are destroyed at the end of this iteration, before meio. Dropping the links
        // first lets them find the connection gone rather than frozen.
        meio.derruba();
    }
}
