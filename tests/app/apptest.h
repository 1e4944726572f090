#pragma once
// Shared pieces of the screen tests: a host program folder in a temporary
// directory and a recorder that answers the module's message dialogs.
#include "app/funcoes.h"
#include "core/ini.h"
#include "support/printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace velm::test {

// Velm.ini/velm.ini of a local installation whose data folder of `ano` is
// <dir>/dados/ARQ<ano>/ (created).
struct PastaProgramaTeste {
    QTemporaryDir dir;
    QString ano = QStringLiteral("2015");

    PastaProgramaTeste() {
        IniFile ini;
        const QString s = QStringLiteral("VELM");
        ini.writeString(s, QStringLiteral("ano"), ano);
        ini.writeString(s, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"));
        ini.writeString(s, QStringLiteral("Servidor"), QString());
        ini.writeString(s, QStringLiteral("SO_Servidor"), QStringLiteral("LINUX"));
        ini.writeString(s, QStringLiteral("Caminho_Base_Dados"), dados());
        ini.writeString(s, QStringLiteral("Diretorio_Servidor"), dados());
        ini.save(dir.filePath(QStringLiteral("Velm.ini")));
        QDir().mkpath(pastaAno());
        app::DefinePastaPrograma(dir.path());
    }
    ~PastaProgramaTeste() { app::DefinePastaPrograma(QString()); }
    QString path() const { return dir.path(); }
    QString dados() const { return dir.path() + QStringLiteral("/dados/"); }
    QString pastaAno() const { return dados() + QStringLiteral("ARQ") + ano + QLatin1Char('/'); }
};

// Every message the module would show, answered with `resposta`.
struct Mensagens {
    std::vector<app::MensagemExibida> exibidas;
    int resposta = app::mrOk;

    Mensagens() {
        app::DefineInterceptadorMensagens([this](const app::MensagemExibida& m) {
            exibidas.push_back(m);
            return resposta;
        });
    }
    ~Mensagens() { app::DefineInterceptadorMensagens({}); }
    QStringList textos() const {
        QStringList t;
        for (const auto& m : exibidas)
            t << m.texto;
        return t;
    }
};

} // namespace velm::test
