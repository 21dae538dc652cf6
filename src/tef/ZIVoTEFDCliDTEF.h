#pragma once

// The DTEF client: the vendor library "DPOSDRV.DLL" carries out each transaction in one
// call, leaves its receipt in a text file and its data in a log of the last
// transaction, from which the client builds the response.

#include "ZIVoTEFDCliSiTef.h"
#include "ZIVoTEFDProprio.h"

#include <functional>
#include <memory>

// Shows a menu as the SiTef client's does: ItemSelecionado comes in as -1, VoltarMenu as false.
using TZIVoTEFDCliDTEFExibeMenu = TZIVoTEFDCliSiTefExibeMenu;
// The card type (1 credit, 2 debit, 3 voucher, 5 cheque, 10 fleet).
using TZIVoTEFDCliDTEFObtemInformacao = std::function<void(int& ItemSelecionado)>;

class TZIVoTEFDCliDTEF : public TZIVoTEFDClassProprio {
public:
    explicit TZIVoTEFDCliDTEF(QObject* AOwner);
    ~TZIVoTEFDCliDTEF() override;

    static inline const QString NomeDLL = QStringLiteral("DPOSDRV.DLL");

    // ArqResp is the folder prefix of the receipt files the library writes (joined
    // without a separator).
    QString NumeroTerminal() const { return fNumeroTerminal; }
    void SetNumeroTerminal(const QString& Valor) { fNumeroTerminal = Valor; }
    TZIVoTEFDCliDTEFExibeMenu OnExibeMenu;
    TZIVoTEFDCliDTEFObtemInformacao OnObtemInformacao;
    // Emptied by every confirmation; nothing fills it.
    const QStringList& Respostas() const { return fRespostas; }

    void Inicializar() override;
    void DesInicializar() override;
    void AtivarGP() override;

    using TZIVoTEFDClassProprio::CNC;
    using TZIVoTEFDClassProprio::CNF;
    using TZIVoTEFDClassProprio::NCN;
    bool CHQ(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             const QString& CMC7 = QString(), QChar TipoPessoa = u' ', const QString& DocumentoPessoa = QString(),
             const QDateTime& DataCheque = QDateTime(), const QString& Banco = QString(),
             const QString& Agencia = QString(), const QString& AgenciaDC = QString(), const QString& Conta = QString(),
             const QString& ContaDC = QString(), const QString& Cheque = QString(), const QString& ChequeDC = QString(),
             const QString& Compensacao = QString()) override;
    void CNF(const QString& Rede, const QString& NSU, const QString& Finalizacao,
             const QString& DocumentoVinculado = QString()) override;
    void NCN(const QString& Rede, const QString& NSU, const QString& Finalizacao, double Valor = 0,
             const QString& DocumentoVinculado = QString()) override;
    bool CNC(const QString& Rede, const QString& NSU, const QDateTime& DataHoraTransacao, double Valor) override;

protected:
    // The library's function of the card type or of the administrative function chosen;
    // an ADM is then closed without a confirmation of a card.
    bool ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor) override;
    TZIVoTEFDResp* NovaRespostaPendente() const override { return new TZIVoTEFDRespCliDTEF; }

private:
    struct TFuncoes;

    void CarregaFuncoes();
    bool FuncoesCarregadas() const;
    int IniciaFuncaoDPOS(int Tipo, const QString& Operacao, QString DocumentoVinculado, double Valor);
    void MontarResposta(const QString& NumeroControle, QStringList& Linhas);
    void FinalizaTransacaoDPOS(const QString& Rede, bool Confirma, const QString& DocumentoVinculado, const QString& NSU);
    int FinalizaTransacao();
    // Prints a receipt file's lines and drops the backup copy made for it.
    void ImprimeEDescarta(const QStringList& Linhas);

    std::unique_ptr<TBibliotecaDinamica> fDLL;
    std::unique_ptr<TFuncoes> fFuncoes;
    QString fNumeroTerminal;
    QStringList fRespostas;
};
