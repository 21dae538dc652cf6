#pragma once

// The consumer identified on the coupon and the data a Redução Z reports.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

#include "ZIVoECFRegistros.h"

// ---------------------------------------------------------------------------

// The consumer identified on the current coupon.
class TZIVoECFConsumidor {
public:
    QString Documento() const { return fpDocumento; }  // CPF or CNPJ
    QString Nome() const { return fpNome; }
    QString Endereco() const { return fpEndereco; }
    // Whether the identification was already sent to the printer; true also when
    // nothing is assigned.
    bool Enviado() const { return fpEnviado || !Atribuido(); }
    void SetEnviado(bool Valor) { fpEnviado = Valor; }
    bool Atribuido() const { return !fpDocumento.isEmpty() || !fpNome.isEmpty() || !fpEndereco.isEmpty(); }

    // Stores the three texts trimmed and marks them not sent. An empty document, or an
    // address without a name, raises EZIVoECFErro and keeps the previous identification.
    void AtribuiConsumidor(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco);
    // Clears the texts and the sent flag.
    void Zera();

private:
    QString fpDocumento;
    QString fpNome;
    QString fpEndereco;
    bool fpEnviado = false;
};

// ---------------------------------------------------------------------------

// Everything a Redução Z reports. A number at -1 and an invalid date mean "not
// informed"; Clear sets them so.
class TZIVoECFDadosRZ {
public:
    TZIVoECFDadosRZ();
    ~TZIVoECFDadosRZ();
    TZIVoECFDadosRZ(const TZIVoECFDadosRZ&) = delete;
    TZIVoECFDadosRZ& operator=(const TZIVoECFDadosRZ&) = delete;

    QDateTime DataDaImpressora;  // the printer's clock
    // The fiscal day the reduction closes (a date; a write of the held value changes nothing).
    QDate DataDoMovimento() const { return fpDataDoMovimento; }
    void SetDataDoMovimento(const QDate& Valor);
    void SetDataDoMovimento(const QDateTime& Valor) { SetDataDoMovimento(Valor.isValid() ? Valor.date() : QDate()); }
    QDateTime DataHoraEmissao;

    QString NumeroDeSerie;
    QString NumeroDeSerieMFD;
    QString NumeroDoECF;
    QString NumeroDaLoja;
    QString NumeroCOOInicial;

    int COO = -1;
    int GNF = -1;
    int CRO = -1;
    int CRZ = -1;
    int CCF = -1;
    int CFD = -1;
    int CDC = -1;
    int NCN = -1;
    int GRG = -1;
    int GNFC = -1;
    int CCDC = -1;
    int CFC = -1;

    double ValorGrandeTotal = -1;
    double ValorVendaBruta = -1;
    double VendaLiquida = -1;
    double CancelamentoICMS = -1;
    double DescontoICMS = -1;
    double AcrescimoICMS = -1;
    double SubstituicaoTributariaICMS = -1;
    double IsentoICMS = -1;
    double NaoTributadoICMS = -1;
    double TotalICMS = -1;

    double CancelamentoISSQN = -1;
    double DescontoISSQN = -1;
    double AcrescimoISSQN = -1;
    double SubstituicaoTributariaISSQN = -1;
    double IsentoISSQN = -1;
    double NaoTributadoISSQN = -1;
    double TotalISSQN = -1;

    double CancelamentoOPNF = -1;
    double DescontoOPNF = -1;
    double AcrescimoOPNF = -1;
    double TotalOperacaoNaoFiscal = -1;
    double TotalTroco = -1;

    // Every rate (owns its rows); ICMS and ISSQN show the same rows by type.
    TZIVoECFAliquotas* TodasAliquotas() const { return fpTodasAliquotas.get(); }
    TZIVoECFAliquotas* ICMS() const { return fpICMS.get(); }
    TZIVoECFAliquotas* ISSQN() const { return fpISSQN.get(); }
    TZIVoECFComprovantesNaoFiscais* TotalizadoresNaoFiscais() const { return fpTotalizadoresNaoFiscais.get(); }
    TZIVoECFRelatoriosGerenciais* RelatorioGerencial() const { return fpRelatorioGerencial.get(); }
    TZIVoECFFormasPagamento* MeiosDePagamento() const { return fpMeiosDePagamento.get(); }

    // Everything back to "not informed", the lists emptied.
    void Clear();
    // Appends the rate (taken over) to TodasAliquotas and, by its type, to ISSQN or ICMS.
    void AdicionaAliquota(TZIVoECFAliquota* AliqZ);
    // Fills the totals a printer does not give from the others.
    void CalculaValoresVirtuais();
    // The INI-like text of the informed values, lines ending in CR LF.
    QString MontaDadosReducaoZ() const;

private:
    QDate fpDataDoMovimento;
    std::unique_ptr<TZIVoECFAliquotas> fpTodasAliquotas;
    std::unique_ptr<TZIVoECFAliquotas> fpICMS;
    std::unique_ptr<TZIVoECFAliquotas> fpISSQN;
    std::unique_ptr<TZIVoECFComprovantesNaoFiscais> fpTotalizadoresNaoFiscais;
    std::unique_ptr<TZIVoECFRelatoriosGerenciais> fpRelatorioGerencial;
    std::unique_ptr<TZIVoECFFormasPagamento> fpMeiosDePagamento;
};
