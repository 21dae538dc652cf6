#pragma once

#include "ZIVoDownload.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The data module: lives for the whole run, owns the program's database
// connections and runs the start-up (DataModuleCreate). Reached through the
// global FDataModule (Globais.h).
//
// The connections are Qt's named connections "Conexao" (local database),
// "ConexaoBalcao" (back-office database) and "ConexaoExt" (reference database of
// the schema upgrade); each is created with its driver when it is configured, so
// reach them through the accessors and keep no copy across a reconfiguration.
//
// The fiscal printer component (with its low-paper handler bound to
// ZIVoECFMsgPoucoPapel and its deactivation when the start-up is cancelled), the
// legal-file writers, the receipt printer, the scale and the datasets of the sale
// in progress join the data module with the units that build them.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    // Connection names.
    static const QString NomeConexao;
    static const QString NomeConexaoBalcao;
    static const QString NomeConexaoExt;

    // Every connection closed; the start-up is DataModuleCreate.
    explicit TFDataModule(QObject* Parent = nullptr);
    // Closes and removes the connections.
    ~TFDataModule() override;

    // Kind of the local database, upper case ("FIREBIRD" or "MYSQL"): chooses every controller's SQL dialect.
    QString BancoPAF;
    // A copy of BancoPAF taken at start-up.
    QString basedados;
    // Back-office shared folder, upper case (from Conexao.ini); resolve it with CaminhoLocal.
    QString RemoteAppPath;
    // Company this till works for (default 1).
    int EmpresaID = 1;
    // Management report that the current restaurant document is printed on.
    QString RGDESC;
    // Coupon number of the card transaction in progress (0 when none).
    int COOTEF = 0;
    // Caller marker ("Sped" while the SPED Fiscal file is generated).
    QString QUEM;

    QSqlDatabase Conexao() const;
    QSqlDatabase ConexaoBalcao() const;
    QSqlDatabase ConexaoExt() const;

    // The self-update downloads (UAtualizacao.h): time-out 90000 ms, events bound to
    // the three handlers below. Used only by the update thread while it runs.
    TZIVoDownload fZIVoDownload;

    // The fiscal printer's serial number (NumSerie) and the date and time of its last
    // Redução Z (DataHoraUltimaReducaoZ), read by the configuration's stock stamp;
    // bound to the fiscal printer component when the data module holds it. Empty:
    // no printer to read.
    std::function<QString()> ECFNumSerie;
    std::function<QDateTime()> ECFDataHoraUltimaReducaoZ;
    // The fiscal printer's current date and time (DataHora), read by the stock copy
    // (TProdutoController::AtualizaEstoque); bound like the two above. Empty: no printer.
    std::function<QDateTime()> ECFDataHora;

    // The schema upgrade step of the start-up; empty: FSplash->AtualizaBanco().
    std::function<void()> AtualizaBanco;

    // The start-up: splash screen, Conexao.ini, the local connection (or the
    // connection dialog when it cannot be opened), the back-office connection, the
    // schema upgrade and the sale screen shown modally, inside which the working day
    // runs. A cancelled dialog ends the program (TAplicacao::Terminate); a failure,
    // of the upgrade too, is shown and ends it before the sale screen.
    void DataModuleCreate();
    // Closes ConexaoExt and opens it on the reference database of the schema upgrade,
    // ArquivoBancoMaster of the product folder, embedded (user sysdba, the password
    // [ATUALIZACAO] SENHABANCO of Conexao.ini, character set WIN1252, dialect 3).
    // When it does not open it is closed again; nothing is reported.
    void ConectaBcoMaster();
    static const QString ArquivoBancoMaster;  // "C:\QuellvarPDV\ATUALIZACAO\QUELLVARPDV.FDB"
    // (Re)configures ConexaoBalcao from [SGBD] BDBalcao and its parameter file and
    // opens it; true when it is open. False (no exception) when BDBalcao names
    // neither kind, the parameter file cannot be read or the connection does not open.
    bool ConectaBalcao();
    // The fiscal printer's low-paper event: nothing, so that no message box of the
    // component's own appears.
    void ZIVoECFMsgPoucoPapel(QObject* Sender);

    // True when the package unpacked in the update folder ("Relacao.txt", second field
    // of its first line) is newer than the installed version (first field of
    // "Atualiza.dll", created with "01/01/1839" when missing). False on any error, on a
    // "Relacao.txt" without a second field and on equal dates.
    bool VerificaAtualizacao();
    // Download events; they change the sale screen's Label6 only through calls queued
    // to the GUI thread. Bytes read: "Baixando..." and shown.
    void fZIVoDownloadHookStatus(TZIVoDownload* Sender, TZIVoHookReason Reason, qint64 BytesToDownload,
                                 qint64 BytesDownloaded);
    // "Baixando Atualização: <KB> / <KB> KB  -  <0.00> KB/s  -  hh:mm:ss" (the time from Sec alone).
    void fZIVoDownloadHookMonitor(TZIVoDownload* Sender, qint64 BytesToDownload, qint64 BytesDownloaded,
                                  double AverageSpeed, int Hour, int Min, int Sec);
    // After a download (status stDownload): Label6 cleared and hidden.
    void fZIVoDownloadAfterDownload(TZIVoDownload* Sender);

private:
    // Reads Conexao.ini into BancoPAF, basedados, RemoteAppPath and EmpresaID.
    void LeConexaoIni();
    // Configures Conexao from BancoPAF and its parameter file and opens it; false
    // when BancoPAF names neither kind, the file cannot be read or it does not open.
    bool AbreConexaoLocal();
    // The back-office step of the connection phase.
    void ConectaBalcaoInicio();
    // The connection dialog until the local connection opens; false when cancelled.
    bool ConfiguraConexaoLocal();
};
