#pragma once

#include <QWidget>

#include <QString>

class QLabel;
class QProgressBar;

// Why the schema upgrade alters a column.
enum TMotivoTipoColuna {
    mtColunaNova,     // the column is added
    mtTamanhoDifere,  // its length differs from the reference's
    mtTipoDifere      // its type differs from the reference's
};
// The type text of a reference column (Tipo the RDB$TYPE_NAME of its field type,
// Tamanho its length in bytes, Precisao its precision, Decimais its negated scale)
// in the upgrade's statement; empty when no statement is run for it.
QString TipoColunaAtualizacao(const QString& Tipo, int Tamanho, int Precisao, int Decimais, TMotivoTipoColuna Motivo);

// The splash screen of the start-up: frameless, centred, 692 by 252, with the
// notice that the fiscal menu cannot be reached here, the progress message and
// the pictures of the steps. Lives in FSplash (Globais.h) until the sale screen
// frees it.
class TFSplash : public QWidget {
    Q_OBJECT
public:
    // Pictures from the folder imgSplash of the working folder replace the built-in
    // ones when present ("imgPrincipal.jpg", "imgBanco.jpg", "imgECF.jpg",
    // "imgTEF.jpg", "imgOperadoras.jpg").
    explicit TFSplash(QWidget* Parent = nullptr);
    ~TFSplash() override;

    // Shows Texto in lbMensagem, lets pending window messages run and waits 500 ms;
    // then, with MostraBanco, shows imgBanco.
    void Mensagem(const QString& Texto, bool MostraBanco = true);

    // The schema upgrade of the start-up. When VERSAO.VBANCO is missing or differs
    // from Biblioteca::VersaoExecutavel(), a Firebird local database gets every table
    // and column of the reference database (TFDataModule::ConectaBcoMaster) that it
    // lacks and the column types of the reference (added, never removed; each
    // statement group in a transaction of its own, its errors ignored), the triggers
    // of TBITENSNOTAFISCAL whose names do not end in "ID" are dropped; on both engines
    // the version is then recorded and the layout tables are reloaded from
    // "C:\QuellvarPDV\imgLayout\ecf_resolucao.sql" and "ECF_POSICAO.sql" when they
    // exist. Shows each table in lbMensagem and the progress in ProgressBar1.
    // Raises when the reference database cannot be read or a step after the tables
    // fails; the version is then not recorded.
    void AtualizaBanco();

    QLabel* imgPrincipal;
    QLabel* lbAviso;        // "MENU FISCAL INACESSÍVEL NESTA TELA"
    QLabel* lbMensagem;
    QLabel* imgBanco;       // hidden at first
    QLabel* imgECF;         // hidden
    QLabel* imgTEF;         // hidden
    QLabel* imgOperadoras;  // hidden
    QProgressBar* ProgressBar1;  // hidden; shown by the schema upgrade
};
