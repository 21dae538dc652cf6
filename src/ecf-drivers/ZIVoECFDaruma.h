#pragma once

// The driver of the Daruma fiscal printers, in their three command dialects: the MFD
// printers (FS and GS commands with an XOR check byte, numbered registers), the FS-2000
// (ESC commands ending in CR, status by GS 05h) and the older FS-315/FS-345 (ESC
// commands ending in CR, status by GS FFh).

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The Daruma models in the order the driver compares them: below fs600 the three ESC
// models, above fs700M the MACH models.
enum TZIVoModelosDaruma {
    fs315,
    fs345,
    fs2000,
    fs600,
    fs2100T,
    fs600USB,
    fs700L,
    fs700H,
    fs700M,
    fsMACH1,
    fsMACH2,
    fsMACH3,
    fsIndefinido
};

// The text of an error code of a Daruma printer speaking the ESC/ECF protocol
// ("Erro não catalogado!" for a code without one); Categoria is not used.
QString DescricaoErroEscECFDaruma(int Categoria, int Codigo);

class TZIVoECFDaruma : public TZIVoECFClass {
public:
    explicit TZIVoECFDaruma(QObject* AOwner);
    ~TZIVoECFDaruma() override;

    // ---- the exchange
    void Ativar() override;
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
    // A register of an MFD printer (1 to 578), trimmed; empty on the other dialects.
    QByteArray RetornaInfoECF(const QString& Registrador) override;
    // GS 08h on an MFD printer; nothing on the others.
    void ComutaOnLine();

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    void CarregaTotalizadoresNaoTributados() override;
    void LerTotaisTotalizadoresNaoTributados() override;
    // Loads the payment methods and the non-fiscal receipt kinds (both come together).
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    // The receipt kinds that take a linked coupon on the older ESC printers (loaded with
    // the payment methods when missing).
    TZIVoECFComprovantesNaoFiscais* ComprovantesNaoFiscaisVinculado();
    TZIVoECFComprovanteNaoFiscal* AchaCNFVincDescricao(const QString& Descricao);  // trimmed, ignoring case
    TZIVoECFComprovanteNaoFiscal* AchaCNFVincIndice(const QString& Indice);

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumCCF() override;
    QString NumReducoesZRestantes() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCFC() override;
    QString NumECF() override;
    QString NumLoja() override;
    QString NumCRO() override;
    QString NumSerie() override;
    QString NumSerieMFD() override;
    QString NumCRZ() override;
    QString NumCOOInicial() override;
    int NumUltItem() override;
    QString PAF() override;
    QString UsuarioAtual() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    QDateTime DataHoraSB() override;
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    bool HorarioVerao() override;
    bool Arredonda() override;
    bool ParamDescontoISSQN() override;
    double Subtotal() override;
    double TotalPago() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double TotalDescontos() override;
    double TotalCancelamentos() override;
    double TotalAcrescimos() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributaria() override;
    double TotalTroco() override;
    double TotalDescontosISSQN() override;
    double TotalCancelamentosISSQN() override;
    double TotalAcrescimosISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalDescontosOPNF() override;
    double TotalCancelamentosOPNF() override;
    double TotalAcrescimosOPNF() override;
    double TotalNaoFiscal() override;
    QString DadosUltimaReducaoZ() override;
    bool DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta) override;
    // The decimals come from the printer: writing them changes nothing.
    void SetDecimaisPreco(int) override {}
    void SetDecimaisQtd(int) override {}

    // ---- state and status
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    // The firmware version; the first reading detects the dialect and the model.
    QString NumVersao() override;
    QString SubModeloECF() override;

    TZIVoModelosDaruma ModeloDaruma() const { return fsModeloDaruma; }
    // The error, extended error and warning codes of the last reply.
    int Erro() const { return fsErro; }
    int ErroEstendido() const { return fsErroSTD; }
    int CodAviso() const { return fsCodAviso; }
    // The printer's control sequences a text captured from the serial port is cleaned of.
    static const QList<QByteArray>& ComandosImpressao();
    // The text of an extended error code of an MFD reply ("Erro não documentado" by default).
    static QString DescricaoErroEstendido(int Codigo);
    // The text of an error code of any dialect; empty for none.
    static QString DescricaoErro(int Codigo);
    // The reply from the last colon of its leading run of colons, when that lies before the
    // reply's last CR; else empty.
    static QByteArray LimpaResposta(const QByteArray& Bytes);
    // The frame of a command: CR after ESC and GS 05h/08h/FFh commands; the XOR of every
    // byte after FS commands and GS 06h, and a NUL after an FS command's check byte of
    // 1Bh, 1Ch or 1Dh.
    static QByteArray EnquadraComando(const QByteArray& cmd);

private:
    bool DialetoFS2000() const { return fsNumVersao == u"2000"; }
    // One exchange without resends.
    QByteArray ExecutaComando(const QByteArray& cmd);
    // A command through the component's loop (TimeOut 0: the component's).
    QByteArray Comando(const QByteArray& cmd, int TimeOut = 0);
    // The reply of ESC F4h, cached until an operation changes counters or totals.
    QByteArray LeRetorno244();
    static QByteArray TrocaNulosPorBrancos(const QByteArray& Texto);
    // Characters De to Ate (1-based, inclusive) of a reply.
    static QByteArray Trecho(const QByteArray& R, int De, int Ate) { return R.mid(De - 1, Ate - De + 1); }
    // Hundredths as a value rounded to 2 decimals; 0 when not a number.
    static double Centesimos(const QByteArray& Digitos);
    // The reply of a command when it begins with ':' and the command (Eco) or just ':'; else empty.
    QByteArray ComEco(const QByteArray& cmd);
    QByteArray ComDoisPontos(const QByteArray& cmd);
    QString Registro(int Numero);  // a register decoded from the printer's code page
    double RegistroValor(int Numero) { return Centesimos(RetornaInfoECF(QString::number(Numero))); }
    // Hundredths at positions De to Ate of the ESC F0h reply of an older printer above
    // version 344; 0 on the others.
    double CampoF0(int De, int Ate);
    // The sum of the non-taxed totals of a family ("I" sums I1, I2), read first.
    double SomaNaoTributados(const QString& Prefixo);
    bool VersaoAcima344() const { return !DialetoFS2000() && fsNumVersao.toInt() > 344; }
    // The hexadecimal digit at a 1-based position of a reply; raises EConvertError when
    // it is not one.
    static int DigitoHexa(const QByteArray& Resposta, int Posicao);
    QByteArray Status();  // GS 05h on the FS-2000, GS FFh on the others

    QString fsNumVersao;
    QString fsNumECF;
    QString fsNumLoja;
    QString fsUsuarioAtual;
    QString fsNumCupom;
    QString fsNumCCF;
    int fsNumUltimoItem = 0;
    double fsSubTotal = 0;
    QChar fsArredonda = u' ';
    double fsTotalAPagar = -987654;
    bool fsEmPagamento = false;
    std::unique_ptr<TZIVoECFComprovantesNaoFiscais> fsCNFVinc;
    QChar fsTipoRel = u' ';
    bool fsEsperaFFCR = false;
    TZIVoModelosDaruma fsModeloDaruma = fsIndefinido;
    QString fsSubModeloECF;
    QByteArray fsRet244;
    QString fsNumCRO;
    int fsErro = 0;
    int fsErroSTD = 0;
    int fsCodAviso = 0;
};
