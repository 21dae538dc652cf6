#pragma once

#include <QString>
#include <functional>

// Validation and formatting of Brazilian identifiers: CPF, CNPJ, UF, state
// registration, cheque number, PIS, CEP, card number, SUFRAMA, GTIN, Renavam,
// e-mail, CNH and GTIN company prefix.

enum TZIVoValTipoDocto : int {  // fixed type: any code read from outside stays a defined value
    docCPF,
    docCNPJ,
    docUF,
    docInscEst,
    docNumCheque,
    docPIS,
    docCEP,
    docCartaoCredito,
    docSuframa,
    docGTIN,
    docRenavam,
    docEmail,
    docCNH,
    docPrefixoGTIN
};

enum TZIVoCalcDigFormula { frModulo11, frModulo10PIS, frModulo10 };

// Fired with the message when a document is wrong.
using TZIVoValidadorMsg = std::function<void(const QString& Mensagem)>;

// Weighted-sum check digit. Walks Documento from its last character to its
// first, weighing each digit with a multiplier that runs from
// MultiplicadorInicial to MultiplicadorFinal and starts over.
class TZIVoCalcDigito {
public:
    TZIVoCalcDigito();

    int MultiplicadorInicial() const { return FMultiplicadorInicial; }
    void SetMultiplicadorInicial(int Valor) { FMultiplicadorInicial = Valor; }
    int MultiplicadorFinal() const { return FMultiplicadorFinal; }
    void SetMultiplicadorFinal(int Valor) { FMultiplicadorFinal = Valor; }
    // Starting multiplier, used only when it lies in [inicial, final].
    int MultiplicadorAtual() const { return FMultiplicadorAtual; }
    void SetMultiplicadorAtual(int Valor) { FMultiplicadorAtual = Valor; }
    TZIVoCalcDigFormula FormulaDigito() const { return FFormulaDigito; }
    void SetFormulaDigito(TZIVoCalcDigFormula Valor) { FFormulaDigito = Valor; }
    const QString& Documento() const { return FDocumento; }
    void SetDocumento(const QString& Valor) { FDocumento = Valor; }

    int DigitoFinal() const { return FDigitoFinal; }
    int SomaDigitos() const { return FSomaDigitos; }
    int ModuloFinal() const { return FModuloFinal; }

    void Calcular();
    // Multipliers 2 to 9, MultiplicadorAtual 0, formula frModulo11.
    void CalculoPadrao();

private:
    int FMultiplicadorInicial;
    int FMultiplicadorFinal;
    int FMultiplicadorAtual;
    TZIVoCalcDigFormula FFormulaDigito;
    QString FDocumento;
    int FDigitoFinal = 0;
    int FSomaDigitos = 0;
    int FModuloFinal = 0;
};

// Checks one document at a time. Validar answers whether Documento is a
// valid TipoDocto, leaves the message in MsgErro, fires OnMsgErro and, with
// RaiseExcept, raises an Exception carrying the message.
class TZIVoValidador {
public:
    TZIVoValidador();

    TZIVoValTipoDocto TipoDocto() const { return FTipoDocto; }
    void SetTipoDocto(TZIVoValTipoDocto Valor) { FTipoDocto = Valor; }
    const QString& Documento() const { return FDocumento; }
    // A different value resets the result: MsgErro says Validar was not called.
    void SetDocumento(const QString& Valor);
    const QString& Complemento() const { return FComplemento; }
    void SetComplemento(const QString& Valor) { FComplemento = Valor; }
    bool ExibeDigitoCorreto() const { return FExibeDigitoCorreto; }
    void SetExibeDigitoCorreto(bool Valor) { FExibeDigitoCorreto = Valor; }
    const QString& IgnorarChar() const { return FIgnorarChar; }
    void SetIgnorarChar(const QString& Valor) { FIgnorarChar = Valor; }
    bool AjustarTamanho() const { return FAjustarTamanho; }
    void SetAjustarTamanho(bool Valor) { FAjustarTamanho = Valor; }
    bool PermiteVazio() const { return FPermiteVazio; }
    void SetPermiteVazio(bool Valor) { FPermiteVazio = Valor; }
    bool RaiseExcept() const { return FRaiseExcept; }
    void SetRaiseExcept(bool Valor) { FRaiseExcept = Valor; }

    TZIVoValidadorMsg OnMsgErro;

    const QString& DoctoValidado() const { return FDoctoValidado; }
    const QString& MsgErro() const { return FMsgErro; }
    const QString& DigitoCalculado() const { return FDigitoCalculado; }
    TZIVoCalcDigito& Modulo() { return FModulo; }

    bool Validar();
    // The cleaned document written with the mask of its kind.
    QString Formatar() const;

private:
    QString Limpar(const QString& Texto) const;
    QString AjustaSeConfigurado(const QString& Texto, int Tamanho) const;
    QString Sufixo(const QString& Rotulo, const QString& Digito) const;
    // The check digit of Corpo from Modulo as set up by the caller.
    QString Digito(const QString& Corpo);
    // Two check digits: the second weighs Corpo followed by the first.
    QString DoisDigitos(const QString& Corpo);

    void VerificaCPF();
    void VerificaCNPJ();
    void VerificaUF();
    void VerificaInscEst();
    void VerificaNumCheque();
    void VerificaPIS();
    void VerificaCEP();
    void VerificaCartaoCredito();
    void VerificaSuframa();
    void VerificaGTIN();
    void VerificaRenavam();
    void VerificaEmail();
    void VerificaCNH();
    void VerificaPrefixoGTIN();

    TZIVoValTipoDocto FTipoDocto = docCPF;
    QString FDocumento;
    QString FComplemento;
    bool FExibeDigitoCorreto = false;
    QString FIgnorarChar;
    bool FAjustarTamanho = false;
    bool FPermiteVazio = false;
    bool FRaiseExcept = false;
    QString FDoctoValidado;
    QString FMsgErro;
    QString FDigitoCalculado;
    TZIVoCalcDigito FModulo;
};

// The frModulo11 check digit of Digitos, as one digit.
QString Modulo11(const QString& Digitos, int MultiplicadorInicial, int MultiplicadorFinal);

// One-call checks: empty when the document is valid, else the message.
QString ValidarDocumento(TZIVoValTipoDocto TipoDocto, const QString& Documento,
                         const QString& Complemento);
QString ValidarCPF(const QString& Documento);
QString ValidarCNPJ(const QString& Documento);
QString ValidarIE(const QString& InscricaoEstadual, const QString& UF);
QString ValidarGTIN(const QString& Codigo);
QString ValidarPrefixoGTIN(const QString& Codigo);
// CNPJ when the text holds more than 11 digits, else CPF.
QString ValidarCNPJouCPF(const QString& Documento);

// Fills Mascara from its end: each '*' takes the next character of the
// trimmed text from its right end, or '0' when none is left.
QString FormatarMascaraNumerica(const QString& Texto, const QString& Mascara);
QString FormatarCPF(const QString& CPF);
QString FormatarCNPJ(const QString& CNPJ);
QString FormatarCNPJouCPF(const QString& Documento);
QString MascaraIE(const QString& InscricaoEstadual, const QString& UF);
QString FormatarIE(const QString& InscricaoEstadual, const QString& UF);
QString FormatarCheque(const QString& NumCheque);
QString FormatarPIS(const QString& PIS);
QString FormatarCEP(const QString& CEP);
QString FormatarCEPNumerico(int CEP);
QString FormatarSUFRAMA(const QString& SUFRAMA);
QString FormatarFone(const QString& Fone, const QString& DDD);
