#pragma once
// The host product's configuration files and the folders they point to.
//
// Velm.ini sits in the program folder; velm.ini (the same file, or a per-user
// copy when terminal services are on) says where the databases and the data
// folders of each year are, locally or on a server.
#include <QString>

namespace velm {

class HostConfig {
  public:
    // appData: the per-user application data folder (APPDATA on Windows);
    // empty means "none".
    HostConfig(QString programDir, QString appData);
    // Uses APPDATA, or the user's data folder where that variable is unset.
    static HostConfig fromEnvironment(const QString& programDir);

    QString programDir() const { return programDir_; }

    // Folder that holds the configuration file `fileName`, with a trailing
    // separator: the per-user folder when terminal services are on and the
    // copy exists (or could be made), otherwise the program folder.
    QString pastaConfiguracao(const QString& fileName) const;

    // Host folders by kind: "B" the databases of the year (a connection
    // string prefix, "server:path" for a server), "D" the data folder of the
    // year, "TD" the table-definition folder. Any other kind gives "".
    QString pastaSistema(const QString& kind) const;

    // "ano" of Velm.ini in the program folder (the year to open).
    QString ano() const;
    // "VELM" + ano + ".FDB"
    QString databaseFileName() const;
    // pastaSistema("B") + databaseFileName()
    QString databaseConnectionString() const;

    // Whether Velm.ini exists in the program folder.
    bool hasProgramIni() const;

  private:
    QString perUserFolder() const;
    QString programFolderSlash() const;

    QString programDir_;
    QString appData_;
};

} // namespace velm
