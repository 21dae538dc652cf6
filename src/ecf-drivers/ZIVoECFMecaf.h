#pragma once

// The driver of the Mecaf fiscal printers: short commands of digits and letters framed
// STX ESC "$" ... ETX, replies STX "+" or "-" ... ETX whose characters 6 and 7 hold the
// printer's code, the state from the status command "32" and the "34M" registers.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TZIVoECFMecaf : public TZIVoECFClass {
public:
    explicit TZIVoECFMecaf(QObject* AOwner);

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumCCF() override;
    QString NumCOOInicial() override;
    QString NumCRO() override;
    QString NumECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    QString NumCRZ() override;
    QString NumGNF() override;
    QString CNPJ() override;
    QString IE() override;
    QDateTime DataMovimento() override;
    double Subtotal() override;
    double TotalPago() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributaria() override;
    double TotalDescontos() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalDescontosISSQN() override;
    double TotalAcrescimosISSQN() override;
    double TotalCancelamentosISSQN() override;
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override;
    // VendeItem refuses a surcharge on the item.
    bool PermiteAcrescimoItem() const override { return false; }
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
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;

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
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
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
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    void AbreGaveta() override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void MudaArredondamento(bool Arredondar) override;

    // Whether the firmware is one of the newer ones ("201", "301", "400" or "302"), whose
    // commands take other layouts.
    bool FirmwareNovo() const;
    // The message of a printer's error code.
    static QString MensagemErro(int Codigo);
    // Text as the printer prints it: accents dropped, every character other than
    // printable ASCII, backspace, LF and CR made a blank.
    static QByteArray Limpo(const QString& Texto);

private:
    // The reply's characters from the 1-based position Pos.
    static QByteArray Campo(const QByteArray& Resposta, int Pos, int Tamanho);
    // A status byte: the two hexadecimal digits at Pos (0 when they are not).
    static int ByteHex(const QByteArray& Resposta, int Pos);
    // Register n ("34M" + two digits).
    QByteArray Registro(int Numero);
    // A field of register n from a "+" reply; empty otherwise.
    QByteArray CampoRegistro(int Numero, int Pos, int Tamanho);
    // An amount of hundredths at (Pos, Tamanho) of a "+" reply; 0 otherwise.
    static double Valor(const QByteArray& Resposta, int Pos, int Tamanho);
    // The same of register n.
    double ValorRegistro(int Numero, int Pos, int Tamanho);
    // A field read as a number and written back with Digitos digits; empty when not "+".
    static QString Numero(const QByteArray& Resposta, int Pos, int Tamanho, int Digitos);
    // "dd/mm/yy" at Pos as a date of 2000 + yy (invalid when it is not one).
    static QDate DataDe(const QByteArray& Resposta, int Pos);
    // The descriptions of the registers 50 + n for n from Primeiro to Ultimo: each one not
    // blank with its index and total.
    void LerDescricoes(int Primeiro, int Ultimo, const std::function<void(int, const QString&, double)>& Adiciona);
    void LerCNPJIE();
    void VendeItemCentavo();  // the one-cent item that lets the printer cancel a coupon without items

    QString fsNumVersao;
    QString fsNumCRO;
    QString fsNumECF;
    QString fsCNPJ;
    QString fsIE;
    QChar fsArredonda = u' ';
    bool fsVinculado = false;
};
