// velm-sim's surroundings: Qt's own messages in Portuguese, and the private
// runtime folder that printing without a display needs.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(CliAmbiente, ImpressaoTemPastaDeExecucaoPropriaNaoSegueLinksNemAlteraOutros) {
    QTemporaryDir tmp;
    QTemporaryDir alvo;
    const auto abertas = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                         QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(alvo.path(), abertas));
    // Someone else's link where a predictable folder name would be.
    const QString link = tmp.filePath(QStringLiteral("velm-runtime-%1").arg(getuid()));
    ASSERT_TRUE(QFile::link(alvo.path(), link));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess p;
    p.setProcessEnvironment(env);
    // Refused for the missing options, after the application was set up.
    p.start(
        QStringLiteral(VELM_BIN_DIR "/velm-sim"),
        {QStringLiteral("generate"), QStringLiteral("--print-dir"), tmp.filePath(QStringLiteral("docs"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();

    EXPECT_EQ(QFileInfo(alvo.path()).permissions() & abertas, abertas) << "the link's target was changed";
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QFileInfo(link).fileName()})
        << "the program's own runtime folder is removed at exit";
}

// The command's help and its option parser's messages are English, one
// language with the options themselves.
TEST(CliAmbiente, MensagensDoAnalisadorDeOpcoesEmIngles) {
    QProcess p;
    p.start(QStringLiteral(VELM_BIN_DIR "/velm-sim"),
            {QStringLiteral("init-db"), QStringLiteral("--nao-existe")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Unknown option 'nao-existe'")));
}
