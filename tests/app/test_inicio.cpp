// Launch contract and the main window's start.
#include "apptest.h"

#include "app/argumentos.h"
#include "app/basedados.h"
#include "app/principaltcmce.h"
#include "db/hostdatabase.h"

#include <QSignalSpy>
#include <QTest>

using namespace velm;
using namespace velm::app;

// LeArgumentos accepts only an exact lowercase "ok". The user name and "--program-dir" (as a
// separate value or with "=") are read wherever they appear, even when the "ok" check fails.
TEST(Argumentos, PrimeiroArgumentoTemDeSerOkMinusculo) {
    struct Caso {
        QStringList args;
        bool valido;
        QString usuario;
        QString pasta;
    };
    // A wrong case or a leading space makes the arguments invalid but still yields the user name.
    // With no arguments at all, everything is empty.
    const Caso casos[] = {
        {{"velm-tcmce", "ok", "joao"}, true, "joao", ""},
        {{"velm-tcmce", "OK", "joao"}, false, "joao", ""},
        {{"velm-tcmce", "Ok", "joao"}, false, "joao", ""},
        {{"velm-tcmce", " ok", "joao"}, false, "joao", ""},
        {{"velm-tcmce"}, false, "", ""},
        {{"velm-tcmce", "--program-dir", "/opt/velm", "ok", "maria"}, true, "maria", "/opt/velm"},
        {{"velm-tcmce", "ok", "--program-dir", "/opt/velm", "maria"}, true, "maria", "/opt/velm"},
        {{"velm-tcmce", "ok", "maria", "--program-dir=/x"}, true, "maria", "/x"},
    };
    // Each failure prints the joined argument list, so the failing case can be told apart.
    for (const Caso& c : casos) {
        const ArgumentosModulo a = LeArgumentos(c.args);
        EXPECT_EQ(a.valido, c.valido) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.usuario, c.usuario) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.pastaPrograma, c.pasta) << c.args.join(' ').toStdString();
    }
}

// With "OK" the start ends the program before it looks for the database.
TEST(Principal, ArgumentoErradoEncerraAntesDaBase) {
    test::PastaProgramaTeste pasta;
    test::Mensagens msgs;
    Tdm dm(HostConfig(pasta.path(), QString()));
    // "OK" in capitals makes the arguments invalid; showing the window starts the check, which
    // should end the program.
    TFrmPrincipalTCMCE w(dm, LeArgumentos({"velm-tcmce", "OK", "joao"}));
    // The spy is connected before show(), so an end signal sent during the start is still caught.
    QSignalSpy fim(&w, &TFrmPrincipalTCMCE::programaEncerrado);
    w.show();
    // qWaitFor processes events while it polls, so the start can run and finish within the 5000
    // ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.encerrado(); }, 5000));
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].texto, kMsgSoModuloPrincipal);
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(msgs.exibidas[0].tipo, QMessageBox::Critical);
    // The data module never connected, so the start stopped before trying the database.
    EXPECT_FALSE(dm.conectado());
    ASSERT_EQ(fim.size(), 1);
    // The end signal carries a non-zero exit code.
    EXPECT_NE(fim[0][0].toInt(), 0);
    EXPECT_FALSE(w.isVisible());
}

TEST(Principal, BaseAusenteEncerraComMensagemDaBase) {
    test::PastaProgramaTeste pasta; // no VELM2015.FDB in the data folder
    test::Mensagens msgs;
    Tdm dm(HostConfig(pasta.path(), QString()));
    TFrmPrincipalTCMCE w(dm, LeArgumentos({"velm-tcmce", "ok", "joao"}));
    QSignalSpy fim(&w, &TFrmPrincipalTCMCE::programaEncerrado);
    w.show();
    // A longer wait than for the bad argument, because this start gets as far as trying to open
    // the database.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.encerrado(); }, 10000));
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    // The module's headline for a missing file, then the engine's own text.
    EXPECT_TRUE(msgs.exibidas[0].texto.startsWith(db::kBaseNaoEncontrada + QStringLiteral("\n\n")))
        << msgs.exibidas[0].texto.toStdString();
    // The database file's name must appear in the message, whatever its letter case.
    EXPECT_TRUE(msgs.exibidas[0].texto.contains(QStringLiteral("VELM2015.FDB"), Qt::CaseInsensitive))
        << msgs.exibidas[0].texto.toStdString();
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(msgs.exibidas[0].tipo, QMessageBox::Critical);
    ASSERT_EQ(fim.size(), 1);
    EXPECT_NE(fim[0][0].toInt(), 0);
}

TEST(Ajuda, ArquivoAusenteAvisaEmDuasLinhas) {
    test::PastaProgramaTeste pasta; // no VELM9.chm there
    test::Mensagens msgs;
    // AbreAjuda returns false when the help file is missing and shows exactly one warning.
    EXPECT_FALSE(AbreAjuda(QStringLiteral("::/TCM_CE_SIM_PG1.htm")));
    ASSERT_EQ(msgs.exibidas.size(), 1u);
    EXPECT_EQ(msgs.exibidas[0].texto,
              QStringLiteral("O Arquivo de Ajuda do VELM 8.0 (VELM9.chm), \nNão foi Encontrado, Faça uma "
                             "Atualização do Item \"Arquivo de Ajuda do VELM 8.0\"."));
    EXPECT_EQ(msgs.exibidas[0].titulo, QStringLiteral("Arquivo de Ajuda"));
    EXPECT_EQ(msgs.exibidas[0].tipo, QMessageBox::Warning);
}
