#pragma once

// The driver of the Bematech fiscal printers: one binary protocol in two variants, the
// ESC protocol (two status bytes) and the FS protocol of the printers with a detail
// memory (a third, 16-bit status word), chosen at every activation.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TZIVoECFBematech : public TZIVoECFClass {
public:
    explicit TZIVoECFBematech(QObject* AOwner);
    ~TZIVoECFBematech() override;

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumLoja() override;
    QString NumSerie() override;
    QString NumSerieMFD() override;
    QString NumVersao() override;
    double Subtotal() override;
    double TotalPago() override;
    QString NumReducoesZRestantes() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    QString UsuarioAtual() override;
    QDateTime DataHoraSB() override;
    QString SubModeloECF() override;
    QString PAF() override { return fsPAF; }
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    double GrandeTotal() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCFC() override;
    QString NumGNFC() override;
    QString NumCRZ() override;
    QString NumCFD() override;
    QString NumNCN() override;
    QString NumCCDC() override;
    double VendaBruta() override;
    double TotalTroco() override;
    double TotalAcrescimos() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalSubstituicaoTributaria() override;
    double TotalNaoTributado() override;
    double TotalIsencao() override;
    double TotalAcrescimosISSQN() override;
    double TotalCancelamentosISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalAcrescimosOPNF() override;
    double TotalCancelamentosOPNF() override;
    double TotalDescontosOPNF() override;
    QString NumCOOInicial() override;
    int NumUltItem() override;
    QString DadosUltimaReducaoZ() override;
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override;
    bool ParamDescontoISSQN() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
    void Ativar() override;
    QByteArray RetornaInfoECF(const QString& Registrador) override;
    void LeituraXSerial(QStringList& Linhas) override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    TZIVoECFFormaPagamento* AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                             bool IgnorarAcentos) override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;

    // The current user number as text ("1" while inactive), cached until the next Ativar.
    QString Prop();
    // Whether the FS protocol is in use.
    bool ProtocoloFS() const { return fs25MFD; }
    int ST1() const { return fsST1; }
    int ST2() const { return fsST2; }
    int ST3() const { return fsST3; }

    // The frame of a command: STX, length and sum (little-endian) around the command with
    // the protocol prefix put first when it does not begin with ESC or FS.
    QByteArray MontaComando(const QByteArray& cmd) const;
    // The texts of the status bits of the ESC protocol (bit 0 to 7) and of the extended
    // status of the FS protocol (0 to 218).
    static QString MensagemST1(int Bit);
    static QString MensagemST2(int Bit);
    static QString MensagemST3(int Codigo);
    // Packed BCD as digits, high nibble first; a nibble above 9 gives chr(nibble + 48).
    static QString BCDParaDigitos(const QByteArray& Bytes);

private:
    static bool ACKValido(int Byte) { return Byte == 6 || Byte == 255; }
    void VerificaACK(int Byte);
    // A command whose reply carries BytesResp data bytes (-1: variable, ending in ETX);
    // TimeOut 0: the component's.
    QByteArray Comando(const QByteArray& cmd, int BytesResp, int TimeOut = 0);
    QString Registro(int Numero);           // the register's value as text
    QString RegistroTexto(int Numero);      // a raw register decoded from the printer's code page
    double RegistroValor(int Numero);       // money: digits / 100, rounded to 2 decimals
    QByteArray LerTotalizadoresParciais();  // the block of partial totalisers, cached
    double ValorParcial(int Posicao);       // its 7-byte value at a 1-based byte position, / 100
    // Digits as a number with Decimais decimals, rounded to Arredonda decimals; 0 when
    // they are not all digits.
    static double ValorDeDigitos(const QString& Digitos, int Decimais, int Arredonda);
    QDateTime DataDeDigitos(const QString& Digitos);  // "ddmmyy[hhnnss]"; invalid when not a date
    // Runs Acao with Retentar off, restoring it afterwards.
    void SemRetentar(const std::function<void()>& Acao);

    int fsACK = 0;
    int fsST1 = 0;
    int fsST2 = 0;
    int fsST3 = 0;
    QString fsProp;
    bool fs25MFD = false;
    QString fsPAF;
    int fsBytesResp = 0;
    int fsFalhasFimImpressao = 0;
    QString fsNumVersao;
    QString fsNumECF;
    QString fsNumLoja;
    QString fsNumCRO;
    QString fsSubModeloECF;
    QString fsNumCOOInicial;
    QChar fsArredonda = u' ';
    double fsTotalPago = 0;
    QByteArray fsTotalizadoresParciais;
    QString fsNFCodCNF;
    QString fsNFCodFPG;
    double fsNFValor = 0;
    bool fsComandoStatus = false;  // the command being sent is the status command 13h
};
