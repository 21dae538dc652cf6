#pragma once

#include "Currency.h"
#include "ProdutoVO.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextBrowser;
class TfrmStatus;
class TZIVoInStore;
class TZIVoNFe;
class TZIVoNFeDANFeESCPOS;

// One item of the open NFC-e as stored in nfce_detalhe.
struct TItemNFCe {
    int Id = 0;
    int IdProduto = 0;
    QString GTIN;
    QString Descricao;
    double Qtde = 0;
    QString NCM;
    QString Unidade;
    double ValorUnitario = 0;
    Currency ValorTotal;
    QString Aliquota;  // the fiscal printer's tax code (ECF_ICMS_ST)
    int NItem = 0;
    QString TotalizadorParcial;
    double TaxaIcms = 0;
};

// The NFC-e sale screen "NFCe": items typed or scanned are stored at once in the
// local nfce_cabecalho/nfce_detalhe under the single open header ("A"); "Emitir
// NFC-e" asks for the customer, builds the NFC-e of model 65 from the stored items
// and the back office's company, has the screen's own NF-e component sign, validate
// and send it, and marks the header "E" with the key and the protocol. It also keeps
// the DAV operations that turn an emitted NFC-e into a DAV of the back office.
// FormNFCe (Globais.h) points at it while it exists; the customer and product look-ups
// fill its fields through that pointer.
class TFormNFCe : public QDialog {
    Q_OBJECT
public:
    explicit TFormNFCe(QWidget* Parent = nullptr);
    ~TFormNFCe() override;

    // ---- controls
    QLineEdit* eCodigo;
    QLineEdit* eQuantidade;  // "1" after each item
    QLineEdit* eUnitario;    // read-only
    QLineEdit* ETotalItem;   // read-only
    QLineEdit* eTotal;       // the items total, "0.00"
    QLineEdit* eNumNota;     // the number of the next NFC-e; "0": the next free one
    QLabel* labelDescricaoProduto;
    QLabel* lbCliente;
    QLabel* lbCPF_CNPJ;
    QLabel* lbEndereco;
    QTableWidget* DBGrid1;  // the items of the open NFC-e
    QPushButton* btClose;   // "Sair"
    QPushButton* BitBtn2;   // "Emitir NFC-e"
    QPushButton* btn2;      // "Retirar Item"
    QPushButton* Button1;   // "Status"
    QPushButton* BitBtn1;   // hidden
    QPushButton* btn1;      // hidden
    QTabWidget* PageControl1;
    QPlainTextEdit* MemoResp;
    QTextBrowser* WBResposta;
    QPlainTextEdit* MemoLog;
    QPlainTextEdit* MemoNFe;
    QPlainTextEdit* memoRespWS;
    QPlainTextEdit* MemoDados;
    QPlainTextEdit* MemoRetornoConsulta;

    // ---- components
    TZIVoInStore* ZIVoInStore1;
    TZIVoNFe* ZIVoNFe1;
    TZIVoNFeDANFeESCPOS* ZIVoNFeDANFeESCPOS1;  // not linked to ZIVoNFe1
    // The progress window, made on first use.
    TfrmStatus* frmStatus = nullptr;

    // ---- public fields (customer look-up, DAV operations)
    QString NomeDestinatario;
    QString CpfCnpjDestinatario;
    int IdPessoa = 0;
    QString NumeroUltimoDav;
    QString NumeroNovoDav;
    QString DataEmissao;
    QString HoraEmissao;
    int iRetorno = 0;

    // ---- state
    int IdCabecalho() const { return FIdCabecalho; }
    int ContadorItem() const { return FItem; }
    const QList<TItemNFCe>& Itens() const { return FItens; }
    Currency TotalEmitido() const { return FTotalEmitido; }
    const TProdutoVO& Produto() const { return FProduto; }
    // The DAV made by CRIANOVODAV (0 before).
    int IdDav() const { return FIdDav; }

    // ---- operations
    void FormShow();
    // Copies NFE_CONFIGURACAO into ZIVoNFe1; false when there is no configuration row.
    bool configuraNfe();
    void Emitente();
    void VerificaVendaAndamento();
    void iniciaVenda();
    void vendeitem();
    // The product of a code (Produto()); false when none was found (and said so).
    bool DesmembraCodigoDigitado(const QString& CodigoDeBarraOuDescricaoOuIdProduto);
    bool ConsultaProduto(const QString& Codigo, int Tipo);
    void MensagemDeProdutoNaoEncontrado();
    void insereitem(const QString& CODIGO, double Unitario, double quantidade, Currency Total);
    void ImprimeCabecalhoBobina(const QString& idC = QString());
    void Calcula();
    void GerarNFCe(const QString& NumNFe);
    void LoadXML(QPlainTextEdit* MyMemo, QTextBrowser* MyWebBrowser);
    void LimparEdit();
    // Enter (KeyDown) and the typed character (KeyPress) of the code field.
    void eCodigoKeyDown(int Tecla);
    void eCodigoKeyPress(QChar& Tecla);
    void eQuantidadeExit();
    void BitBtn2Click();
    void btn2Click();
    void Button1Click();
    void btn1Click();
    void BitBtn1Click();
    void btCloseClick();
    void ZIVoNFe1StatusChange();

    // ---- DAV operations (no control calls them)
    void CRIANOVODAV();
    void FinalizarNFCE();
    void IMPRIMIRDAV();
    void ImprimeItemBobina();
    void buscaPRODUTO();

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void reject() override;

private:
    // The emission: the customer, the document, the call; true once the header is "E"
    // (authorised) or "D" (use denied: its number is spent, the reason is raised).
    void Emite();
    // Writes the emitted or denied NFC-e into its header (then its stored send is
    // dropped); false when the update failed.
    bool GravaEmissao();
    // A send of the NFC-e Numero kept on disk (program folder's "NFCe/<n>-envio.xml" and
    // "-envio.txt" with "key|protocol", and "|receipt" while a lot received waits; a
    // denial is "key|protocol||D|reason"): written, synced, before the document leaves,
    // with the lot's receipt once the state took it, and with the protocol once
    // authorised or denied, until the header holds them.
    struct TEnvioGuardado {
        QString Chave;
        QString Protocolo;
        QString Recibo;
        QByteArray Xml;
        bool Denegada = false;  // the protocol is the denial's
        QString Motivo;         // of a denial: "cStat - reason"
    };
    TEnvioGuardado LeEnvioGuardado(int Numero) const;
    // Raises Exception when the files cannot be written.
    void GuardaEnvio(int Numero, const TEnvioGuardado& Envio);
    void DescartaEnvio(int Numero);
    QString ArquivoEnvio(int Numero, const char* Extensao) const;
    // The state's record of the send's key, into Envio: the protocol of its authorisation,
    // or of its denial (Denegada, Motivo); no protocol when the state does not know the key
    // (217, said so). Raises Exception without an answer or for another situation.
    void SituacaoDaChave(TEnvioGuardado& Envio);
    // Asks the state for the lot of the receipt Recibo (LogoAposOEnvio: the lot was just
    // received, the component's wait first); true when it answered.
    bool ConsultaRecibo(const QString& Recibo, bool LogoAposOEnvio);
    // The state's decision on the document Chave of the NFC-e Numero, from the send's
    // answer (Lote false) or the lot's receipt: authorised (Protocolo), use denied
    // (Protocolo of the denial, Motivo "cStat - reason"; the number is spent), refused (its
    // send dropped; Motivo), or nothing decided (the send stays for the next emission).
    // The answer tabs show it.
    enum TDecisao { dcIndecisa, dcAutorizada, dcDenegada, dcRecusada };
    TDecisao DecideDocumento(int Numero, const QString& Chave, bool Lote, QString& Protocolo, QString& Motivo);
    // True (and said so) while the open NFC-e has a send on disk: its items are the
    // document's and stay as they are.
    bool ItensTravados();
    // False (and said so) while an authorised NFC-e is neither in its header nor on disk.
    bool PodeFechar();
    // The answer tabs: emptied as an emission starts, then the answer of the call that
    // decided the NFC-e (or the last one the state gave).
    void LimpaResposta();
    void MostraResposta();
    // Sells the current product with Quantidade, the total truncated to the value decimals.
    void VendeProduto(double Quantidade);
    void LimpaCliente();
    // The component's wait for the state's answer: the shop's limit for a call
    // (PRAZORESPOSTA), set when the screen is configured and as each emission starts.
    void AjustaPrazo();
    // The save folder: "Retorno" of the program folder and the month's name and year.
    QString PastaRetorno() const;

    int FIdCabecalho = 0;
    int FItem = 0;
    QList<TItemNFCe> FItens;
    TProdutoVO FProduto;
    QMap<QString, QString> FEmitente;  // the company row's columns, by upper-case name
    Currency FTotalEmitido;
    Currency FTotal;  // the items total shown in eTotal
    int FIdDav = 0;
    bool BalancaLePeso = false;
    bool FConfigurado = false;
    // An authorised (or denied) NFC-e whose header could not be written: the next
    // emission only writes it again.
    struct TEmissaoPendente {
        int Numero = 0;
        QString Chave;
        QString Protocolo;
        Currency Total;
        bool Denegada = false;
        QString Motivo;
    };
    bool FPendente = false;
    TEmissaoPendente FEmissaoPendente;
    // The call whose answer the tabs show.
    enum { rdNenhuma, rdEnvio, rdRecibo, rdConsulta } FRespostaDe = rdNenhuma;
};
