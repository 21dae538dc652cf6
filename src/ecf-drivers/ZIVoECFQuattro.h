#pragma once

// The driver of the Quattro fiscal printers: text commands framed ESC "." ... "}", replies
// ".+" (accepted, with a 4-character sequence) or ".-" (refused, printer or line status)
// ending with "}"; the state from the status command "28"; cheques by bank layout.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TZIVoECFQuattro : public TZIVoECFClass {
public:
    explicit TZIVoECFQuattro(QObject* AOwner);

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    QString NumCRO() override;
    QString NumCRZ() override;
    QString NumCCF() override;
    QString NumCOOInicial() override;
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
    int NumUltItem() override;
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
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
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
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void MudaArredondamento(bool Arredondar) override;

    // ---- cheques
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    // The layout lines: bank code (3 characters) and layout; loaded on first reading.
    const QStringList& ModelosCheque();
    QString ArqFormato_ChequeTXT() const { return fsArqFormato_ChequeTXT; }
    // Stores the file name and loads the layouts at once.
    void SetArqFormato_ChequeTXT(const QString& Valor);
    // The digits of the bank's layout; empty when the bank has no line.
    QString AchaModeloBanco(const QString& Banco);
    // The built-in layout lines.
    static const QStringList& ModelosChequePadrao();

    // The message of a refused command's code; empty for a code without a text.
    static QString MensagemErro(int Codigo);

private:
    static QByteArray Campo(const QByteArray& Resposta, int Pos, int Tamanho);
    static double Centavos(const QByteArray& Resposta, int Pos, int Tamanho);
    static QByteArray EmCentavos(double Valor, int Largura);
    QByteArray Texto(const QString& Valor, int Largura);
    // The status reply (command "28"); empty when it holds no "!".
    QByteArray Status();
    QByteArray Contadores(const QByteArray& Cmd);  // a ".+C" reply, else empty
    // Reply fields of consecutive commands joined, each sent only after a reply with Prefixo;
    // Completo tells whether every reply had it.
    QByteArray Junta(const QList<QByteArray>& Cmds, const QList<QPair<int, int>>& Faixas, const QByteArray& Prefixo,
                     bool* Completo = nullptr);
    QString Registro29(int Pos1, int Pos2, int Tamanho);
    void Imprime(const QByteArray& Cmd, int lTimeOut);
    void LeituraSerial(const QByteArray& Cmd, QStringList& Linhas);
    void CarregaModelosCheque();

    QChar fsArredonda = u' ';
    QString fsNumVersao;
    QString fsNumCRO;
    QString fsNumECF;
    QByteArray fsOldSeq;
    bool fsFechando = false;
    QStringList fsModelosCheque;
    QString fsArqFormato_ChequeTXT;
};
