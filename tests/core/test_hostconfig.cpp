/*
 * Tests IniFile reading and writing and HostConfig's lookup of system and configuration folders.
 * IniFile matches section and key names case-insensitively, decodes CP1252 bytes, trims blanks
 * around values and keeps backslashes as they are. Saving changes an existing line in place with
 * its spelling, adds a new key after its section's last line and a new section at the end, behind
 * a blank line. HostConfig reads the ini files of a program folder and joins Ano, Servidor,
 * SO_Servidor and the base-path keys into folder paths by kind. With TERMINAL_SERVICES set and an
 * appData folder, it points the configuration to a per-user copy.
 */
#include "core/cp1252.h"
#include "core/hostconfig.h"
#include "core/ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velm;

namespace {
// Parent folders are made first; as the helper is void it may use ASSERT_TRUE, and a failed open
// returns from the helper only, so the test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A missing file reads as an empty array, so the comparison fails instead of the test crashing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(IniFile, ReadsHostFilesCaseInsensitiveCp1252AndBackslashes) {
    IniFile ini;
    // The text has CRLF endings, a ';' comment, a value with a trailing blank, a CP1252 byte that
    // must read as "João" and a second section whose ano=1999 must not leak into [velm].
    ini.parse(
        "; comentário\r\n[velm]\r\nCaminho_Base_Dados = C:\\VELM_8\\Dados\\ \r\nNome=Jo\xe3o\r\nano=2015\r\n"
        "[Outra]\r\nano=1999\r\n");
    EXPECT_EQ(ini.readString("VELM", "caminho_base_dados"), QStringLiteral("C:\\VELM_8\\Dados\\"));
    EXPECT_EQ(ini.readString("Velm", "NOME"), QStringLiteral("João"));
    EXPECT_EQ(ini.readInteger("VELM", "ANO", 0), 2015);
    // Missing keys give the default passed in, for strings and for bools alike.
    EXPECT_EQ(ini.readString("VELM", "falta", "padrao"), QStringLiteral("padrao"));
    EXPECT_TRUE(ini.readBool("VELM", "falta", true));
}

TEST(IniFile, WritingKeepsOtherLinesAndSpelling) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TCMCEPARAM.ini");
    writeFile(path, "; mantido\r\n[TCMCE]\r\nCaminho=C:\\SIM\\\r\nOutra=x\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    // CAMINHO matches the existing "Caminho" line, which keeps its spelling; í is saved as a
    // single CP1252 byte; false is written as 0; and the new section goes last, behind a blank
    // line.
    ini.writeString("TCMCE", "CAMINHO", QStringLiteral("D:\\Saída\\"));
    ini.writeBool("TCMCE", "CheckORC", false);
    ini.writeInteger("NOVA", "REFERENCIA", 3);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile(path), QByteArray("; mantido\r\n[TCMCE]\r\nCaminho=D:\\Sa\xed"
                                         "da\\\r\nOutra=x\r\nCheckORC=0\r\n\r\n[NOVA]\r\nREFERENCIA=3\r\n"));
    IniFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_FALSE(again.readBool("tcmce", "checkorc", true));
    // load on a missing file returns false.
    EXPECT_FALSE(again.load(dir.filePath("missing.ini")));
}

// Each case gives the expected folder for kinds B, D and TD. Locally B and D are the base path
// plus ARQ and the year, and TD is TABDEF beside the data folder. With a server, B and TD are
// "server:" plus the server-side path, and D is Diretorio_Servidor plus ARQ and the year, or just
// "ARQ2016/" when that key is absent. ServidorTABDEF and Caminho_Base_Dados_TABDEF override TD,
// and a slash is added to "/opt/defs".
TEST(HostConfig, FindsFoldersByKindLocallyAndOnServer) {
    struct Case {
        const char* name;
        QByteArray velm;
        QString b, d, td;
    };
    const QList<Case> cases = {
        {"local", "[VELM]\nAno=2015\nCaminho_Base_Dados=/srv/VELM_8/dados/\n", "/srv/VELM_8/dados/ARQ2015/",
         "/srv/VELM_8/dados/ARQ2015/", "/srv/VELM_8/TABDEF/"},
        {"windows server",
         "[VELM]\nAno=2015\nServidor=srv01\nCaminho_Base_Dados=C:\\VELM_8\\Dados\\\n"
         "Diretorio_Servidor=/mnt/velm/\n",
         "srv01:C:\\VELM_8\\Dados\\ARQ2015\\", "/mnt/velm/ARQ2015/", "srv01:C:\\VELM_8\\TABDEF\\"},
        {"linux server with port",
         "[VELM]\nAno=2016\nServidor=db.local/3051\nSO_Servidor=linux\n"
         "Caminho_Base_Dados=/opt/velm_8/dados/\nServidorTABDEF=tab\n"
         "Caminho_Base_Dados_TABDEF=/opt/defs\n",
         "db.local/3051:/opt/velm_8/dados/ARQ2016/", "ARQ2016/", "tab:/opt/defs/TABDEF/"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Velm.ini always says 2015 while velm.ini varies. The folders follow velm.ini's year
        // (2016 in the last case), yet databaseFileName is VELM2015.FDB in every case.
        writeFile(dir.filePath("Velm.ini"), "[VELM]\nano=2015\n");
        writeFile(dir.filePath("velm.ini"), c.velm);
        HostConfig cfg(dir.path(), QString());
        EXPECT_EQ(cfg.pastaSistema("B"), c.b) << c.name;
        EXPECT_EQ(cfg.pastaSistema("D"), c.d) << c.name;
        EXPECT_EQ(cfg.pastaSistema("TD"), c.td) << c.name;
        // An unknown kind gives an empty path.
        EXPECT_EQ(cfg.pastaSistema("X"), QString()) << c.name;
        EXPECT_EQ(cfg.databaseFileName(), QStringLiteral("VELM2015.FDB"));
    }
}

// With TERMINAL_SERVICES=S and an appData folder, the first call copies the ini into the per-user
// folder. Later edits of the program's ini don't reach that copy, which still holds 2015. A value
// of " N " is trimmed and selects the program folder with a trailing slash. Without appData the
// program folder is used even when the flag is S.
TEST(HostConfig, PerUserCopyWithTerminalServicesIsMadeOnceAndNeverRefreshed) {
    QTemporaryDir prog, appData;
    writeFile(prog.filePath("Velm.ini"), "[VELM]\nano=2015\nTERMINAL_SERVICES=S\n");
    // Case-folded names: the program folder only holds "Velm.ini"; velm.ini is the same file.
    HostConfig cfg(prog.path(), appData.path());
    const QString perUser = appData.path() + "/Calverin/VELM_8/";
    EXPECT_EQ(cfg.pastaConfiguracao("velm.ini"), perUser);
    EXPECT_TRUE(QFile::exists(perUser + "velm.ini"));

    writeFile(prog.filePath("Velm.ini"), "[VELM]\nano=2016\nTERMINAL_SERVICES=S\n");
    EXPECT_EQ(cfg.pastaConfiguracao("velm.ini"), perUser);
    EXPECT_TRUE(readFile(perUser + "velm.ini").contains("2015")) << "the per-user copy is not refreshed";

    writeFile(prog.filePath("Velm.ini"), "[VELM]\nano=2016\nTERMINAL_SERVICES= N \n");
    EXPECT_EQ(cfg.pastaConfiguracao("velm.ini"), prog.path() + "/");
    HostConfig noAppData(prog.path(), QString());
    writeFile(prog.filePath("Velm.ini"), "[VELM]\nTERMINAL_SERVICES=S\n");
    EXPECT_EQ(noAppData.pastaConfiguracao("velm.ini"), prog.path() + "/");
}

// With no ini at all, the year is empty, the database name carries no year and kind B falls back
// to the relative "ARQ/".
TEST(HostConfig, MissingConfigurationGivesNoYearAndNoCrash) {
    QTemporaryDir prog;
    HostConfig cfg(prog.path(), QString());
    EXPECT_FALSE(cfg.hasProgramIni());
    EXPECT_EQ(cfg.ano(), QString());
    EXPECT_EQ(cfg.databaseFileName(), QStringLiteral("VELM.FDB"));
    EXPECT_EQ(cfg.pastaSistema("B"), QStringLiteral("ARQ/"));
}
