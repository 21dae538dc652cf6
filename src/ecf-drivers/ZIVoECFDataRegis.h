#pragma once

// The driver of the DataRegis fiscal printers: frames FE + sequence number + command +
// length + parameters + sum, replies of one or more blocks read block by block (EOT asks
// for the next), an ACK answered by the status request "R". The printer does not tell the
// open coupon's items and payments, so the driver keeps its own picture of them in the
// state file "ZIVoECFDataRegis" + ECF number + ".ini" beside the program. Cheques print
// with a 20-digit bank layout from "prgbco.txt" or the built-in table.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TZIVoECFDataRegis : public TZIVoECFClass {
public:
    explicit TZIVoECFDataRegis(QObject* AOwner);

    // ---- the exchange
    void Ativar() override;
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
    // The frame of a command with the next sequence number (1 to 250).
    QByteArray Quadro(const QByteArray& cmd);
    // The data of a reply's blocks, concatenated.
    static QByteArray DadosResposta(const QByteArray& Resposta);
    // The text of a status code after "Erro retornado pela Impressora: DataRegis" (internal
    // codes '1' and '2'); empty for "K".
    static QString MensagemStatus(char Codigo);
    // The first byte of the last reply.
    quint8 ACK() const { return fsACK; }

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    double Subtotal() override;
    double TotalPago() override { return fsTotalPago; }
    QString CNPJ() override;
    QString IE() override;
    QDateTime DataMovimento() override { return DataHora(); }
    double GrandeTotal() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumCRZ() override;
    double VendaBruta() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalSubstituicaoTributaria() override;
    double TotalNaoTributado() override;
    double TotalIsencao() override;
    QString NumCOOInicial() override;
    int NumUltItem() override { return int(fsItensCupom.size()); }
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override { return true; }
    bool ChequePronto() override { return true; }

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
    void CarregaUnidadesMedida() override;
    void ProgramaUnidadeMedida(QByteArray& Descricao) override;

    // ---- coupon
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    void CancelaItemVendido(int NumItem) override;

    // ---- other documents and readings
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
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
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void IdentificaOperador(const QString& Nome) override;
    void SetOperador(qint64 Codigo);
    qint64 GetOperador();

    // ---- cheques
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    // The 20 layout digits of a bank; empty when the bank is not in the list.
    QString AchaModeloBanco(const QString& Banco);
    // The bank layout rows (loaded first when empty).
    const QStringList& ModelosCheque();
    QString ArqPrgBcoTXT() const { return fsArqPrgBcoTXT; }
    // Stores the layout file and reloads the list; a missing file raises once and is forgotten.
    void SetArqPrgBcoTXT(const QString& Valor);

    // ---- the state file
    QString NomeArqINI() const { return fsNomeArqINI; }
    void SetNomeArqINI(const QString& Valor) { fsNomeArqINI = Valor; }
    QString ArqINI() const { return fsArqINI; }
    // The item records of the open coupon.
    const QStringList& ItensCupom() const { return fsItensCupom; }

private:
    enum TFamilia { fmF03, fmF04, fmF05, fmAntiga };
    TFamilia Familia();
    bool F03ouF04() { return Familia() == fmF03 || Familia() == fmF04; }
    // Round trip with a minimum time-out and, with Espera, waiting for the printing.
    QByteArray Comando(const QByteArray& cmd, int TimeOut = 0, bool Espera = false);
    // The identification reply of the family ("PS", "PA" or "l").
    QByteArray Identificacao();
    QByteArray Campo(const QByteArray& cmd, int De, int Ate);
    static double Centavos(const QByteArray& Digitos);
    void ZeraCupom();
    void GravaArqINI();
    void LeArqINI();
    void MensagemRodape(const QByteArray& Texto);
    void CarregaModelosCheque();
    double TotalDoIndice(const QString& Indice);

    QString fsNumVersao;
    QString fsNumSerie;
    QString fsNumECF;
    int fsSEQ = 0;
    quint8 fsACK = 0;
    QStringList fsModelosCheque;
    double fsDescontoAcrescimo = 0;
    double fsTotalPago = 0;
    QStringList fsItensCupom;
    QString fsIndFF;
    QString fsIndNN;
    QString fsIndII;
    QString fsArqPrgBcoTXT;
    QString fsNomeArqINI;
    QString fsArqINI;
    double fsTotalAcumulado = 0;
    // Within one exchange: the status request after an ACK was sent; the buffer length at the
    // last EOT sent.
    bool fsStatusPedido = false;
    qsizetype fsTamanhoEOT = 0;
};
