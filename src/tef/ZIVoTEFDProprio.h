#pragma once

// What the clients of the managers with exchanges of their own (Banese, TicketCar,
// CliDTEF) share: they turn each approved answer into a response in the line format,
// so that the component prints, confirms and keeps it like any other; they print
// their own receipts on a management report; and they keep their file names apart
// from the base's, which stay empty (the base's start-up and undo then touch none of
// the manager's files).

#include "ZIVoTEFDClass.h"

// The response of these managers: always approved; the fields the client wrote,
// read back with their escapes undone.
class TZIVoTEFDRespBanese : public TZIVoTEFDResp {
public:
    TZIVoTEFDRespBanese() { SetTipoGP(gpBanese); }
    bool TransacaoAprovada() const override { return true; }
    void ConteudoToProperty() override;
    // Stores Informacao under Identificacao-000, escaped.
    void GravaInformacao(int Identificacao, const QString& Informacao);

protected:
    // The fields 505-000, 506-000 and 899-130 are read.
    bool fLeParcelasETexto = true;
    // 135-000 is the discount, taken off the total.
    bool fLeDesconto = false;
    // The second copy also gets the first copy's lines.
    bool fJuntaVias = true;
};

// Without instalments and the operator text.
class TZIVoTEFDRespTicketCar : public TZIVoTEFDRespBanese {
public:
    TZIVoTEFDRespTicketCar()
    {
        SetTipoGP(gpTicketCar);
        fLeParcelasETexto = false;
    }
};

// With the discount; the second copy stays its own.
class TZIVoTEFDRespCliDTEF : public TZIVoTEFDRespBanese {
public:
    TZIVoTEFDRespCliDTEF()
    {
        SetTipoGP(gpCliDTEF);
        fLeDesconto = true;
        fJuntaVias = false;
    }
};

class TZIVoTEFDClassProprio : public TZIVoTEFDClass {
public:
    explicit TZIVoTEFDClassProprio(QObject* AOwner);

    // The manager's own files (the base's stay empty).
    QString ArqReq() const { return fArqReq; }
    void SetArqReq(const QString& Valor) { fArqReq = Valor.trimmed(); }
    QString ArqResp() const { return fArqResp; }
    void SetArqResp(const QString& Valor) { fArqResp = Valor.trimmed(); }
    QString ArqSTS() const { return fArqSTS; }
    void SetArqSTS(const QString& Valor) { fArqSTS = Valor.trimmed(); }
    QString ArqTemp() const { return fArqTemp; }
    void SetArqTemp(const QString& Valor) { fArqTemp = Valor.trimmed(); }

    // The manager is never started nor probed from here.
    void VerificaAtivo() override {}

    using TZIVoTEFDClass::CNC;
    using TZIVoTEFDClass::CNF;
    using TZIVoTEFDClass::NCN;
    // ADM and CRT run the client's exchange (CRT after the payment check) and, for a
    // CRT, register its response as pending.
    bool ADM() override;
    bool CRT(double Valor, const QString& IndiceFPG_ECF, const QString& DocumentoVinculado = QString(),
             int Moeda = 0) override;
    // These managers take no cheques and offer no undo: CHQ answers false, CNF and NCN
    // send nothing and CNC answers true.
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
    // The undo of the client's current response.
    bool CNC() override;

    // Registers the approved response as pending (a copy of the response class of
    // the manager), pays it on the printer when the component does so, and finishes
    // the coupon once nothing is left to pay. False when the payment was undone.
    bool ProcessarRespostaPagamento(const QString& IndiceFPG_ECF, double Valor) override;

    struct TSoDoCliente {};
    // The client's own round of its backups: each one confirmed unless its document was
    // already handled in this run, deleted, and the NSUs shown. The component keeps
    // calling the base's; this one is called only through the client's own class.
    void ConfirmarEReimprimirTransacoesPendentes(TSoDoCliente = {});

protected:
    // The exchange of an operation ("ADM", "CRT"); true when it leaves a response to
    // register (for a CRT).
    virtual bool ExecutarTransacao(const QString& Operacao, const QString& DocumentoVinculado, double Valor) = 0;
    // A new empty pending copy of this manager's response.
    virtual TZIVoTEFDResp* NovaRespostaPendente() const = 0;
    // Prints Linhas on a management report, asking to print again while it fails;
    // Banese and CliDTEF block the keyboard and keep "IMPRIMINDO..." on screen for at
    // least five seconds. Answers the backup saved first.
    QString ImprimirComprovante(const QStringList& Linhas, bool ComMensagem);
    // Writes Linhas to ArqTemp and moves it to ArqReq.
    void EnviaArquivo(const QStringList& Linhas);
    // Moves ArqTemp to ArqReq (replacing it).
    void MoveTempParaReq();
    // Sleeps and asks OnAguardaResp until Arquivo exists or the operator interrupts;
    // then asks once more with -1 seconds. True when the file is there. While a Status
    // file is awaited the client counts as waiting for an answer.
    bool AguardaArquivo(const QString& Arquivo, bool Status, bool& Interromper);
    // The lines of a text file of the manager (Windows-1252); a missing one raises
    // EZIVoTEFDArquivo.
    static QStringList LeLinhas(const QString& Arquivo);
    static void GravaLinhas(const QString& Arquivo, const QStringList& Linhas);
    // Raises the error of an event the application did not set.
    static void EventoNaoProgramado(const char* Nome);
    // The amount in whole cents, halves away from zero.
    static qint64 Centavos(double Valor);
    // The amount with two decimals, without separators, zero-filled (and cut) to 12.
    static QString Valor12(double Valor);

    // The documents already confirmed in this run ("doc|doc|").
    QString fDocumentosProcessados;
    // The client's own round gives the finalisation "I" to all but the last backup.
    bool fFinalizacaoPorRestantes = false;

private:
    QString fArqReq, fArqResp, fArqSTS, fArqTemp;
};
