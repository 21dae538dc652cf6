/*
 * Talks to a fiscal printer by turning each operation of the base class into a text command and
 * cutting the answer into fixed-width fields. Commands go through EnviaComando, and the override
 * EnviaComando_ECF frames them, waits for acceptance and leaves the status in fsACK, fsST1 and
 * fsST2. VerificaFimLeitura decides when a reply is complete. Readers and table loaders fetch
 * registers through Registro and cut them with Campo and Centavos. Serial readings must set
 * fsLeDadosSerial right before their command, because the exchange turns it off when it ends.
 */
#pragma once

// The driver of the ICash fiscal printers: commands framed STX text ETX + a 16-bit sum,
// accepted with ACK, replies ST1 ST2 STX data ETX + sum acknowledged by the driver (or
// ending FF ST1 ST2 in serial-data mode); the values come from the printer's registers
// ("67" + three digits).

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

// Methods that send a command can throw: when the printer doesn't accept it and the operator
// declines a retry, or when ST2 reports an error. Values are read from the printer at each call,
// except the few texts cached in the private fields.
class TZIVoECFICash : public TZIVoECFClass {
public:
    explicit TZIVoECFICash(QObject* AOwner);

    // These three describe the latest exchange only; the next command resets them to 0 before it
    // is sent.
    int ACK() const { return fsACK; }
    int ST1() const { return fsST1; }
    int ST2() const { return fsST2; }

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumLoja() override;
    QString NumSerie() override;
    QString NumVersao() override;
    double Subtotal() override;
    double TotalPago() override;
    QString CNPJ() override;
    QString IE() override;
    QDateTime DataMovimento() override;
    double GrandeTotal() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCRZ() override;
    double VendaBruta() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalSubstituicaoTributaria() override;
    double TotalNaoTributado() override;
    double TotalIsencao() override;
    QString NumCOOInicial() override;
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    // Retorno is changed as well as read: a frame with a bad sum is cleared from it so that the
    // repeated one starts afresh. TempoLimite is left untouched.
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
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    void CancelaItemVendido(int NumItem) override;

    // ---- other documents
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    // Valor is sent but Obs is not; the text of a non-fiscal receipt goes out with FechaNaoFiscal.
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
    void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                 int IndiceBMP) override;
    void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                    int IndiceBMP) override;
    void AbreGaveta() override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void PulaLinhas(int NumLinhas) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void IdentificaOperador(const QString& Nome) override;

    // The texts of the status bytes: the state (ST1) and the error (ST2, empty: none).
    QString DescricaoST1(int Valor);
    // EnviaComando_ECF throws whenever this text isn't empty, so a new case that returns an empty
    // text would make that code count as success.
    QString DescricaoST2(int Valor);
    // The consumer's document in its 32-character field.
    static QByteArray CampoDocumento(const QString& Documento);

private:
    // Pos starts at 1, like the positions in the register layouts, not at 0.
    static QByteArray Campo(const QByteArray& Resposta, int Pos, int Tamanho);
    // Turns a field of digits with two implied decimals into an amount; text that isn't a number
    // becomes 0.
    static double Centavos(const QByteArray& Texto);
    QByteArray Registro(int Numero);
    // Up to 8 lines of Texto at Colunas, as blocks of four "0" + line (48) fields.
    QList<QByteArray> BlocosObservacao(const QByteArray& Texto);
    // Does nothing without a consumer document or when the data was already sent, so it can be
    // called both at opening and at closing.
    void EnviaConsumidor();
    // Shared closing of coupons and non-fiscal receipts: Bloco is the command for each block of
    // footer text and Fechamento the one that ends the document.
    void Fecha(const QByteArray& Observacao, const QByteArray& Bloco, const QByteArray& Fechamento);
    // Shared by both kinds of document; the sign of DescontoAcrescimo chooses between discount and
    // surcharge, and zero sends nothing.
    void Subtotaliza(const QByteArray& Comando, double DescontoAcrescimo);
    // Serves Sangria and Suprimento alike; the receipt found by DescricaoCNF is what tells the two
    // apart in the command.
    void Retirada(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG);

    // 0 stands for no answer here, since acceptance is 6 and refusal 21.
    int fsACK = 0;
    int fsST1 = 0;
    int fsST2 = 0;
    // This and the next three texts are filled on first use and then returned without asking the
    // printer.
    QString fsNumVersao;
    QString fsNumCRO;
    QString fsNumECF;
    QString fsNumLoja;
    // Tells both the end-of-reply test and the status decoding which layout to expect. It holds
    // for a single command.
    bool fsLeDadosSerial = false;
};
