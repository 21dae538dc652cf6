#pragma once

// The driver of the NCR 7167/7197 thermal fiscal printers: binary packets SOH, sequence,
// command number, parameter length, parameters ended by "\" and a sum byte; each packet
// acknowledged (ACK, busy DC1, NAK) and its reply fetched with ENQ (SOH with fixed-width
// fields, or CAN with an error group and number).

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One command being built: its number, parameters, sequence number and time-out.
class TZIVoECFNCRComando {
public:
    QByteArray Comando() const { return fsComando; }
    // Starts a new command: the sequence advances (255 wraps to 1), the parameters are
    // emptied and the time-out is set back to 0.
    void SetComando(const QByteArray& Valor);
    void AddParam(const QString& Param);
    const QStringList& Params() const { return fsParams; }
    quint8 Seq() const { return fsSeq; }
    void SetSeq(quint8 Valor) { fsSeq = Valor; }
    int TimeOut() const { return fsTimeOut; }  // seconds; 0: the device's
    void SetTimeOut(int Valor) { fsTimeOut = Valor; }
    // The packet; a parameter block longer than 255 bytes raises EZIVoECFCMDInvalido.
    QByteArray PacoteEnvio() const;
    // The parameter block: each parameter and "\".
    QByteArray BlocoParametros() const;

private:
    QByteArray fsComando;
    QStringList fsParams;
    quint8 fsSeq = 1;
    int fsTimeOut = 0;
};

// The last reply: checked and cut into the fields of its command's layout.
class TZIVoECFNCRResposta {
public:
    QByteArray Resposta() const { return fsResposta; }
    // Parses Valor; an empty text only clears. Raises EZIVoECFErro on a reply that does not
    // begin with SOH or CAN and on a wrong check byte.
    void SetResposta(const QByteArray& Valor);
    quint8 Seq() const { return fsSeq; }
    quint8 Cmd() const { return fsCmd; }
    // Error group and number of a CAN reply.
    quint8 Grupo() const { return fsGrupo; }
    quint8 Numero() const { return fsNumero; }
    QByteArray Retorno() const { return QByteArray(1, char(fsGrupo)) + char(fsNumero); }
    // The message of Retorno; empty when the pair has none.
    QString DescRetorno() const;
    const QStringList& Params() const { return fsParams; }
    // The field n (1-based); empty when there is none.
    QString Param(int n) const { return n >= 1 && n <= fsParams.size() ? fsParams.at(n - 1) : QString(); }
    QByteArray ChkSum() const { return fsChkSum; }
    // The field widths of a command's reply; empty for a command without a layout.
    static QList<int> Layout(int Comando);

private:
    void Limpa();
    QByteArray fsResposta;
    quint8 fsSeq = 0;
    quint8 fsCmd = 0;
    quint8 fsGrupo = 0;
    quint8 fsNumero = 0;
    QStringList fsParams;
    QByteArray fsChkSum;
};

// The printer's message of an error group and number (groups 1 to 6 by the group alone);
// empty when there is none.
QString MensagemErroNCR(int Grupo, int Numero);
// The number of messages of the table (of a group, or all with -1).
int QuantidadeErrosNCR(int Grupo = -1);

class TZIVoECFNCR : public TZIVoECFClass {
public:
    explicit TZIVoECFNCR(QObject* AOwner);
    ~TZIVoECFNCR() override;

    TZIVoECFNCRComando& NCRComando() { return *fsNCRComando; }
    TZIVoECFNCRResposta& NCRResposta() { return *fsNCRResposta; }
    bool ImprimeChequeDisponivel() const { return fsImprimeCheque; }
    bool LeituraCMC7Disponivel() const { return fsLeituraCMC7; }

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
    bool ChequePronto() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    void Ativar() override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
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
    // A whole non-fiscal receipt through the component; failures of the subtotal and the payment
    // are ignored, one of the item or the closing cancels the receipt.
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
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void PulaLinhas(int NumLinhas) override;
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    QByteArray LeituraCMC7() override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void CorrigeEstadoErro(bool Reducao) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;

    // Text cut into lines of at most Largura characters: at its line breaks first, then
    // every Largura characters.
    static QStringList QuebraTexto(const QString& Texto, int Largura);
    // A value as the printer takes it: the shortest decimal writing with a decimal comma.
    static QString Numero(double Valor);

private:
    // One command: the number, its parameters and an optional minimum time-out.
    void Comando(const QByteArray& Numero, const QStringList& Params = {}, int TimeOut = 0);
    QString Campo(int n) const { return fsNCRResposta->Param(n); }
    // Field n read as a number divided by 100, rounded to 2 decimals (0 when not a number).
    double Valor100(int n) const;
    double Totalizador(const QByteArray& Cmd, const QString& Param);
    // Whether an error is the printer's "idle" answer 012/015.
    static bool EmRepouso(const Exception& E);
    void Sincroniza();
    void VerificaACK(int Byte);
    // The payment entry of a method (any linked-receipt entry without one); empty when none.
    QString LocalizaPagamento(const QString& CodFormaPagto);

    std::unique_ptr<TZIVoECFNCRComando> fsNCRComando;
    std::unique_ptr<TZIVoECFNCRResposta> fsNCRResposta;
    QString fsNumLoja;
    QString fsCNPJ;
    QString fsIE;
    QString fsHorarioVerao;
    bool fsImprimeCheque = false;
    bool fsLeituraCMC7 = false;
};
