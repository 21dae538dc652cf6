#pragma once

// The driver of the Yanco fiscal printers: commands framed STX + a 4-digit sequence number
// + text + ETX + a 16-bit sum, acknowledged by one byte, replies whose data is the answer or
// a two-character return code. The amount paid in the open coupon lives in the state file
// "ZIVoECFYanco.ini" beside the program, so it survives a restart.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

class TZIVoECFYanco : public TZIVoECFClass {
public:
    explicit TZIVoECFYanco(QObject* AOwner);

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    QString NumCRO() override;
    QString NumCRZ() override;
    QString CNPJ() override;
    QString IE() override;
    QDateTime DataMovimento() override;
    double Subtotal() override;
    double TotalPago() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalSubstituicaoTributaria() override;
    double TotalNaoTributado() override;
    double TotalIsencao() override;
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool ChequePronto() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    void Ativar() override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void CarregaFormasPagamento() override;

    // ---- coupon
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                   int CodDepartamento) override;
    void CancelaItemVendido(int NumItem) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;

    // ---- other documents
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void FechaRelatorio() override;
    void LeituraX() override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void CancelaImpressaoCheque() override;
    void AbreGaveta() override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void IdentificaOperador(const QString& Nome) override;

    // The text of a return code ("Erro Código (<code>)" for one not listed).
    static QString MensagemRetorno(const QByteArray& Codigo);
    // The code a rate text takes on the wire: "F", "I", "N" -> "14", "15", "16"; "T"n -> n
    // in 2 digits; anything else the base lookup's code.
    QString CodigoAliquota(const QString& Aliquota);

private:
    // The reply's characters from the 1-based position Pos.
    static QByteArray Campo(const QByteArray& Resposta, int Pos, int Tamanho);
    // An answer of hundredths as money (0 when it is no number).
    static double Dinheiro(const QByteArray& Resposta);
    QByteArray Status();
    void GravaTotalPago(double Valor);

    QString fsNumVersao;
    QString fsNumECF;
    QString fsNumCRO;
    QString fsNumCRZ;
    bool fsEmPagamento = false;
    int fsSEQ = 0;
    int fsNumItem = 1;
    bool fsEmVenda = false;
    QString fsEXEName;
    QString fsININame;
    double fsTotalPago = 0;
};
