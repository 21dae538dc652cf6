#pragma once

#include "Currency.h"
#include "ZIVoDownload.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QSqlRecord;
class QStandardItemModel;
class TConsultaModelo;
class TTabelaMemoria;
class TZIVoBlocoX;
class TZIVoECF;
class TZIVoPAF;
class TZIVoPosPrinter;
class TZIVoSintegra;
class TZIVoSPEDFiscal;

// The data module: lives for the whole run, owns the program's database
// connections and runs the start-up (DataModuleCreate). Reached through the
// global FDataModule (Globais.h).
//
// The connections are Qt's named connections "Conexao" (local database),
// "ConexaoBalcao" (back-office database) and "ConexaoExt" (reference database of
// the schema upgrade); each is created with its driver when it is configured, so
// reach them through the accessors and keep no copy across a reconfiguration.
//
// It owns the fiscal printer component ZIVoECF and the receipt printer
// ZIVoPosPrinter1 for the whole run. The legal-file writers, the scale and the
// datasets of the sale in progress join the data module with the units that build
// them.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    // Connection names.
    static const QString NomeConexao;
    static const QString NomeConexaoBalcao;
    static const QString NomeConexaoExt;
    static const QString NomeRetaguarda;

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
    // Coupon number of the last card payment stored (0 when none).
    int COOTEF = 0;
    // ID of the last card payment stored (ECF_TOTAL_TIPO_PGTO), for the payment screen.
    int PIDTEF = 0;
    // Caller marker ("Sped" while the SPED Fiscal file is generated).
    QString QUEM;

    QSqlDatabase Conexao() const;
    QSqlDatabase ConexaoBalcao() const;
    QSqlDatabase ConexaoExt() const;
    // The second back-office connection "Retaguarda" (Firebird), set up by the sale
    // screen from "FBConexao.txt" when the company's BEDR is "S" (ConfiguraRetaguarda).
    QSqlDatabase Retaguarda() const;
    // Configures Retaguarda as QIBASE with the parameter lines of "FBConexao.txt"
    // beside the executable; false (nothing configured) when the file cannot be read.
    bool ConfiguraRetaguarda();

    // The company's UF for the integration thread, and that thread's flag telling that
    // it already copied the company record in this run; both set by the sale screen.
    QString UFEmpresa;
    bool EmpresaCopiada = false;

    // Items waiting to be sold by the sale screen's batch entry (btInserirItens),
    // filled by the restaurant and external-sale readers: text columns cod, codigo,
    // qtde and cancelado ("S" cancels the item right after selling it), and idproduto
    // (an ordering program's account names its items by product id: the item is that
    // product, cod showing the id; empty for an item given by its code).
    TTabelaMemoria* const temporaria;
    // The payments of an automatic coupon waiting for the payment screen: text columns
    // VALOR (up to 15 characters, the amount as typed) and PAGAMENTO (the payment
    // type's description), one row per payment in the order to pay them.
    TTabelaMemoria* const temppagamento;

    // The self-update downloads (UAtualizacao.h): time-out 90000 ms, events bound to
    // the three handlers below. Used only by the update thread while it runs.
    TZIVoDownload fZIVoDownload;

    // The fiscal printer: retry off, the wait, working and report messages of the
    // program, 3 buffered lines, code page 28591, RTS/CTS with hardware flow control,
    // bar codes with the code shown (line width 3, height 10, margin 0), footer line
    // breaks off, the low-paper event bound to ZIVoECFMsgPoucoPapel. The sale screen
    // sets its model, port and timing from the terminal configuration.
    const std::unique_ptr<TZIVoECF> ZIVoECF;
    // The kitchen and receipt printer: model ppEscBematech on "COM5", QR code type 2,
    // module width 4, error level 0, one line between receipts, no paper cut, the port
    // held only while printing; CarregaConfigImpressao sets it up for printing.
    const std::unique_ptr<TZIVoPosPrinter> ZIVoPosPrinter1;
    // The Sintegra file writer of the fiscal menu's files (src/fiscal-files/sintegra).
    const std::unique_ptr<TZIVoSintegra> ZIVoSintegra;
    // The Bloco X component: layout 02.04, the CAPICOM SOAP library set (the certificate
    // by serial number and PIN from the token store), the writer's default alert
    // format, state "SP", no wait before a query, "|" for line breaks.
    // A child of the data module.
    TZIVoBlocoX* const ZIVoBlocoX1;
    // The PAF-ECF legal file writer: the program folder as Path, 1000 buffered lines,
    // no signature of its own (the fiscal routines sign each file once with TEAD_Class).
    const std::unique_ptr<TZIVoPAF> ZIVoPAF;
    // The SPED Fiscal file writer (src/fiscal-files/sped), a child of the data module:
    // Arquivo "SpedFiscal.txt", the program folder as Path, "|" between fields, texts
    // trimmed, numbers "#0.00", no OnError of its own.
    TZIVoSPEDFiscal* const ZIVoSPEDFiscal;

    // The fiscal printer's serial number (NumSerie) and the date and time of its last
    // Redução Z (DataHoraUltimaReducaoZ), read by the configuration's stock stamp;
    // bound to ZIVoECF at creation (a test may put its own in place; empty: no printer).
    std::function<QString()> ECFNumSerie;
    std::function<QDateTime()> ECFDataHoraUltimaReducaoZ;
    // The fiscal printer's current date and time (DataHora), read by the stock copy
    // (TProdutoController::AtualizaEstoque); bound like the two above.
    std::function<QDateTime()> ECFDataHora;

    // ---- protected-table row counts (local table VERIFICACAO: TIPO, QTDE)
    // Sets the stored count of each refreshed code to its table's current count, in
    // this order: PRD (PRODUTO), DVC (DAV_CABECALHO), DVT (DAV_DETALHE), R01 (twice),
    // R02, R03, R04 (ECF_VENDA_CABECALHO), R05 (ECF_VENDA_DETALHE), R06, R07
    // (ECF_TOTAL_TIPO_PGTO), C2 (ABASTECIMENTO, less the rows ABASTECIMENTO_CONTAGEM
    // counted as they were written), A2 (M_PAGAMENTOS), S2 (S2 plus
    // COMANDA_CABECALHO), S3 (S3 plus COMANDA_DETALHE) and H2 (REGISTROH2); DVC and
    // DVT are counted on the back-office connection, the others on the local one.
    // U1 (ECF_EMPRESA) and D4 (back office) are never refreshed. A database error
    // stops at that code and reaches the caller. pStrTabela is not used.
    void AtualizaQtdeTotais(const QString& pStrTabela = QString());
    // True when the stored count of Tipo (0 without a row, read on the local
    // connection) equals the rows of Tabela counted on ConexaoLocal, plus those of S2
    // for COMANDA_CABECALHO and of S3 for COMANDA_DETALHE, less, for ABASTECIMENTO,
    // those ABASTECIMENTO_CONTAGEM counted as they were written (the pump automation's
    // and the program's while it runs). Tabela must be one of the
    // protected tables above (any case); another name raises Exception before any
    // SQL. Database errors reach the caller.
    bool ExisteVerificao(const QString& Tipo, const QString& Tabela, QSqlDatabase ConexaoLocal);

    // ---- back-office settings
    // Reads the row of TBPARAMETROS (back office) into the gRet... globals
    // (Globais.h): the seller (VENDEDOR above 0: its code and name by
    // ConsultaVendedor; else left as they are), TOUCH, PERGPDV, MOSTRACONSUMO,
    // BLOQMESA, COUVERART, SALTO1 ("0" when empty), the first character of PESQUISA,
    // CONSUMACAO, DIVGRUPO, the first character of IMPD; then, when the scale
    // settings file "C:\Corvessa\Balanca.ini" exists, its [Balanca] Modelo,
    // Velocidade and Usa go into GAVETA, VELOCIDADE and USAGAVETA of this computer's
    // TBTODOCAIXA row and the file is deleted (a failed deletion is ignored); then
    // PERGDIVIDE, PERGDESCONTO, PERGTAXA, PERGCOUVER and GRID (a Windows colour
    // number, ColorToRGB; empty: red 232, green 243, blue 255). No row: nothing.
    // A failed query or update, or a GRID that is not a number, reaches the caller.
    void ConfiguracoesdoSistema();
    static const QString ArquivoBalanca;  // "C:\Corvessa\Balanca.ini"

    // ---- the receipt printer
    // Sets up and activates ZIVoPosPrinter1: deactivated; Velocidade the baud rate
    // (not a number: EConvertError), impressora the port; no log, no buffered lines,
    // no lines between receipts, line spacing 0, 48 columns, paper cut, the port open
    // only while printing, tags translated; the code page of Conexao.ini [IMPRESSORA]
    // PAGINACODIGO (437, 850, 852, 860, 1252, 65001 or 0 for none; else 852); bar
    // codes without text, line width and height 0; QR code module width 4, error
    // level 0; logo key codes 32 and 32, factors 1 and 1; the model by Gaveta
    // ("ppTexto", "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscElgin" for
    // ppEscVox, "ppEscDiebold"; another name keeps the model); then activated (a port
    // that cannot be opened raises).
    void CarregaConfigImpressao(const QString& impressora, const QString& Gaveta, const QString& Velocidade);

    // ---- the fiscal printer
    // Loads the printer's management reports and answers the counter of the last one
    // whose description equals RGDESC; 0 when none does. Printer errors reach the caller.
    int NumCER();

    // ---- the manual invoice screen's items
    // Items of the manual invoice being typed (FNotaFiscal), one row per item, the
    // columns named in the header in this order: ITEM (integer), GTIN, DESCRICAO_PDV,
    // QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, ID_PRODUTO, CFOP (integer), the amounts
    // and rates BASE_ICMS to IPI, CANCELADO, CST, ECF_ICMS_ST, TOTALIZADOR_PARCIAL and
    // MOVIMENTA_ESTOQUE (texts). An amount not given is an empty cell.
    QStandardItemModel* const CDSNF;
    enum {
        CDSNF_ITEM, CDSNF_GTIN, CDSNF_DESCRICAO_PDV, CDSNF_QUANTIDADE, CDSNF_VALOR_UNITARIO, CDSNF_VALOR_TOTAL,
        CDSNF_ID_PRODUTO, CDSNF_CFOP, CDSNF_BASE_ICMS, CDSNF_TAXA_ICMS, CDSNF_ICMS, CDSNF_ICMS_OUTRAS, CDSNF_ICMS_ISENTO,
        CDSNF_TAXA_DESCONTO, CDSNF_DESCONTO, CDSNF_TAXA_ISSQN, CDSNF_ISSQN, CDSNF_TAXA_PIS, CDSNF_PIS, CDSNF_TAXA_COFINS,
        CDSNF_COFINS, CDSNF_TAXA_ACRESCIMO, CDSNF_ACRESCIMO, CDSNF_TAXA_IPI, CDSNF_IPI, CDSNF_CANCELADO, CDSNF_CST,
        CDSNF_ECF_ICMS_ST, CDSNF_TOTALIZADOR_PARCIAL, CDSNF_MOVIMENTA_ESTOQUE, CDSNF_COLUNAS
    };
    // Before the item in row Linha of CDSNF is posted: VALOR_TOTAL = QUANTIDADE x
    // VALOR_UNITARIO (in money, to four decimals, not cut to the value decimals);
    // then, while the invoice screen is open, its grid's quantity column is made
    // writable and read-only again and its Soma adds the row to the subtotal.
    void CDSNFBeforePost(int Linha);

    // ---- the payments of the sale in progress
    // The columns of ECF_TOTAL_TIPO_PGTO_SALVE: ID, ID_ECF_VENDA_CABECALHO,
    // ID_ECF_TIPO_PAGAMENTO, SERIE_ECF, COO, CCF, GNF, VALOR, NSU, ESTORNO, REDE,
    // CARTAO_DC, T (the payment type's TEF flag), TEMTEF ("S" paid by card) and
    // CODPAGAMENTO (the printer's payment code). The payment screen empties it for each
    // sale and inserts each payment before the current row.
    TTabelaMemoria* const cdsTotalVEnda;

    // ---- the compounded-formula DAVs already in the sale
    // One row per DAV with the integer column NUMDAV, in the order they were loaded.
    QStandardItemModel* const cdsDAVMANI;
    enum { cdsDAVMANI_NUMDAV };

    // ---- the fuel station's datasets (opened and closed by the pending-fuelings screen)
    // The pending fuelings (STATUS 0) with their nozzle, tank and product, ordered by
    // ABASTECIMENTO.ID: ID_PRODUTO, ID, NUMERO_TANQUE, NUMERO_BICO, DATA_ABASTECIMENTO,
    // HORA_ABASTATECIMENTO, DESCRICAO_PDV, PRECO_BICO (the nozzle's current price),
    // VOLUME, VALOR_TOTAL, SELECAO_ABASTECIMENTO and N_BICO; PRECO_BICO and VOLUME
    // shown as "0.000".
    TConsultaModelo* const cdsAbastecimento;
    // Every row of BICO.
    TConsultaModelo* const cdsBico;

    // ---- the cash conference and the reprinted closing report
    // The summary per payment type: TIPO_PAGAMENTO, CALCULADO, DECLARADO, DIFERENCA
    // (src/payment/ResumoCaixa.h fills it).
    QStandardItemModel* const CDSResumo;

    // ---- settlement of open accounts
    // The calculated field of a row of the open instalments (columns valor and
    // valorQ, any case): TotalLinha = valor - valorQ as Currency, added to the
    // record when it has no such field.
    static void cdsQuitacaoCalcFields(QSqlRecord& Registro);
    // The settlement query: its command text, set by the caller, with two positional
    // parameters; sqlQuitacaoAbre runs it on Conexao with the two values bound into
    // cdsQuitacao (id, codclie, compra, vencimento, valor, quitado, valorQ, operador,
    // dataq and the calculated TotalLinha; dates "dd/mm/yyyy", amounts "#,##0.00") and
    // TotalP (the sum of valor). A failing statement raises, cdsQuitacao then empty.
    QString sqlQuitacao;
    QStandardItemModel* const cdsQuitacao;
    Currency TotalP;
    void sqlQuitacaoAbre(const QVariant& Parametro1, const QVariant& Parametro2);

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
    // when BancoPAF names neither kind, the file cannot be read or it does not open,
    // with the cause (the engine's message) logged and kept in FFalhaConexao.
    bool AbreConexaoLocal();
    QString FFalhaConexao;
    // The back-office step of the connection phase.
    void ConectaBalcaoInicio();
    // The connection dialog until the local connection opens; false when cancelled.
    bool ConfiguraConexaoLocal();
};
