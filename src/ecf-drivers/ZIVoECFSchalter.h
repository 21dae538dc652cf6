#pragma once

// The driver of the Schalter fiscal printers: commands framed ESC "f" command and a check
// byte (text lines ESC "n" text CR), answered by one status byte, by a data block of known
// length (ESC "f" ... check) or by a text ended by EOT. The firmware version chooses
// between two command dialects.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

class TZIVoECFSchalter : public TZIVoECFClass {
public:
    explicit TZIVoECFSchalter(QObject* AOwner);

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    double Subtotal() override;
    double TotalPago() override { return fsTotalPago; }
    double GrandeTotal() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool Arredonda() override { return true; }
    // VendeItem refuses a surcharge on the item.
    bool PermiteAcrescimoItem() const override { return false; }
    bool HorarioVerao() override { return false; }
    int NumUltItem() override;
    QString NumLoja() override;
    QString CNPJ() override;
    QString IE() override;
    QString NumCRZ() override;
    QDateTime DataMovimento() override;
    QString NumCRO() override;
    QString NumCOOInicial() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalAcrescimos() override;
    double VendaBruta() override;
    double TotalSubstituicaoTributaria() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    TZIVoECFEstado Estado() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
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

    // ---- coupon and documents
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
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void FechaRelatorio() override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void AbreGaveta() override;
    void PulaLinhas(int NumLinhas) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void CorrigeEstadoErro(bool Reducao) override;

    // The frame of a command: ESC "n" text CR for a line, else ESC "f" command and the
    // byte that makes the frame's sum a multiple of 256.
    static QByteArray PreparaComando(const QByteArray& cmd);
    // The message of a status byte other than 0 and ESC.
    QString MensagemStatus(int Status);
    // The firmware version as a number ("3.10" -> 3.1), whatever the system's separator.
    double Versao();
    bool EmPagamento() const { return fsEmPagamento; }

private:
    // A command whose reply is a block of Bytes bytes (-1: a text ended by EOT).
    QByteArray Comando(const QByteArray& cmd, int Bytes, int TimeOut = 0);
    // The same, with the end of printing awaited.
    QByteArray ComandoImpressao(const QByteArray& cmd, int TimeOut = 0);
    QByteArray Operador8();
    // An amount of a reply field: every "." removed, "," or "." the decimal separator.
    static double Valor(const QByteArray& Campo);
    // The block's bytes from the 1-based position Pos.
    static QByteArray Bytes(const QByteArray& Bloco, int Pos, int Tamanho);
    QByteArray LerDadosUsuario();
    QByteArray LerDadosLeituraX();
    QByteArray LinhaN(const QString& Texto);  // an "n" line padded to Colunas
    void CancelarVinculadosPendentes();
    void IdentificaConsumidor();

    int fsBytesResp = 1;
    QString fsNumVersao;
    QString fsNumECF;
    double fsTotalPago = 0;
    bool fsEmPagamento = false;
    QByteArray fsDadosUsuario;
    QByteArray fsDadosLeituraX;
};
