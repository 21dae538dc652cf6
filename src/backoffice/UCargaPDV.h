#pragma once

#include "Currency.h"

#include <QDialog>
#include <QList>
#include <QString>

class QProgressBar;
class QTimer;
struct TContasParcelasVO;

// The back-office job form: a borderless strip at the bottom of the screen with a
// progress bar. Shown modally, it runs the job of Tipo once (Timer1Timer) and closes:
//   0 import the load file "Caixa<IdCaixa>\carga.txt" of the shared folder,
//   1 export the last sale, 2 export a cancelled coupon, 3 append the Script file
//   NomeArquivo to the day file and export it, 4 import "carga.txt" of the pen-drive
//   folder PastaPenDrive, 5 update the local stock from the back office.
class TFCargaPDV : public QDialog {
    Q_OBJECT
public:
    explicit TFCargaPDV(QWidget* Parent = nullptr);
    ~TFCargaPDV() override;

    int Tipo = 0;
    // The day file of the exports ("Script\C<IdCaixa>E<IdEmpresa>-dd-mm-yyyy.txt").
    QString PathVenda;
    // The Script file of job 3.
    QString NomeArquivo;
    // The folder of job 4 (the pen-drive screen's choice).
    QString PastaPenDrive;

    QProgressBar* ProgressBar1;
    QTimer* Timer1;  // 100 ms, on when shown

    // True while a job form exists: the sale screen's timers start no work then.
    static bool Aberto();

    // The load file and its semaphore in the shared folder for this till.
    static QString PathCarga();
    static QString PathSemaforo();

    // Copies RemoteApp onto "Script\carga.txt" (TArquivoCarga: never through a link,
    // within the limits of Conexao.ini [IMPORTA]) and imports it line by line through
    // the store operations of the record kinds, in transactions of up to LinhasPorLote
    // lines with a savepoint per line (a product line's one write is its own). A line of an unknown kind, or of a known kind that is
    // longer than the line limit, has a field with a control character or a character
    // the database cannot hold, or that its store operation rejects (false or an
    // exception) goes back to its savepoint and to the import log with nothing of it but
    // its number, its kind when known and the reason; the kept copy gets an empty line
    // for it. The protected tables' counts are refreshed before each commit. False when the copy fails (MotivoFalha says why; CargaGrande when the
    // file is above the limit); database errors outside a line (begin, commit, the
    // counts) are raised after the open batch was rolled back.
    bool ImportaCarga(const QString& RemoteApp);
    // Lines per transaction of an import (20,000; tests use fewer).
    static int LinhasPorLote;
    QString MotivoFalha;
    bool CargaGrande = false;

    // An import of the shared folder's load file that failed is said once (message,
    // import log, program log) and the file is not taken again until it changes (size,
    // times). FalhaCarga records the failure of Arquivo; CargaRecusada answers whether
    // Arquivo is still the file that failed.
    static void FalhaCarga(const QString& Arquivo, const QString& Motivo);
    static bool CargaRecusada(const QString& Arquivo);

    // Export jobs (ExportaRetaguarda.cpp): append the records to the day file, set
    // PathVenda and answer True; write errors are raised.
    bool ExportaCarga(const QString& RemoteApp);
    bool ExportaCancelamentoCupom(const QString& RemoteApp);
    bool ExportaTabela(const QString& PathTabela);
    // Prints the instalments (TParcelaController::ImprimeParcelas) when
    // gConfiguracao.ImprimeParcelas is 1 and the list is not empty.
    void ImprimeParcelasECF(const QString& Nome, const QString& cpf, const QList<TContasParcelasVO>& ListaParcela,
                            Currency TotalParcela, const QString& coo);

    // Runs the job of Tipo (errors are logged), gives the sale screen's status line the
    // text the till's state calls for (TFCaixa::StatusDoCaixa) and closes the form.
    void Timer1Timer();

    // Shown modally; a form whose keys are the sale screen's (TFCaixa::RepassaTeclas) is
    // shown beside the screen instead (TFCaixa::ExecutaAoLado).
    int exec() override;

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    // Copies the day file to the shared folder under the export semaphore, and the
    // earlier day files of this till and company whose shared copy is missing or shorter.
    void EnviaDiaParaRetaguarda();
    void ExecutaTarefa();
    // Job 0: imports the shared folder's load file and removes it with its semaphore; a
    // file above the size limit is moved aside; any other failure goes to FalhaCarga.
    void ImportaDaRetaguarda();
};
