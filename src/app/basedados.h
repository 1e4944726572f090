#pragma once
// The data module: the connection to the host database of the configured
// year and the host client row. The connection opens on first use (the main
// window's start); its target is worked out from the host configuration just
// before it opens.
#include "core/hostconfig.h"
#include "db/hostdatabase.h"

#include <QObject>
#include <memory>

namespace velm::app {

// The host client row (CADCLI): one row per database.
struct ClienteHost {
    bool lido = false;
    QString exercicio; // "mexer"
    QString nome;      // "clnt1"
    QString cidade;    // "CID"
    QString prefeito;  // "PRE"
};

class Tdm : public QObject {
    Q_OBJECT
  public:
    explicit Tdm(HostConfig config, QObject* parent = nullptr);
    ~Tdm() override;

    const HostConfig& config() const { return config_; }

    // An already open connection (tools and automated runs of the screens).
    void defineConexao(std::unique_ptr<db::Connection> conexao);

    // Opens the connection when it is not open yet; false, with the cause
    // and Firebird's text, when the database of the year cannot be opened.
    bool abreConexao(db::FalhaConexao* falha = nullptr);
    // The same, with the message for the user (FalhaConexao::mensagem()).
    bool abreConexao(QString* mensagem);
    bool conectado() const { return conexao_ != nullptr; }
    // The open connection (call abreConexao first).
    db::Connection& Conexao();

    // Reads the client row; an empty answer when not connected or absent.
    ClienteHost leCliente();

    // The exercise year stored by the main window at its start.
    QString Exercicio;

  private:
    HostConfig config_;
    std::unique_ptr<db::Connection> conexao_;
};

} // namespace velm::app
