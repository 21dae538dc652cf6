#pragma once

// The driver of the Daruma fiscal printers, in their three command dialects: the MFD
// printers (FS and GS commands with an XOR check byte, numbered registers), the FS-2000
// (ESC commands ending in CR, status by GS 05h) and the older FS-315/FS-345 (ESC
// commands ending in CR, status by GS FFh).

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TBibliotecaDinamica;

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

class TZIVoECFConfigBarras;

// The bytes of a Daruma formatting tag ("<e>", "</n>" ...); nothing for any other tag.
QByteArray CodigoTagDaruma(const QByteArray& ATag);
// A bar-code tag's block as the Daruma bar-code command; any other tag gives the content
// unchanged. FormaEscECF: the single-byte form of the ESC/ECF protocol.
QByteArray CodigoTagBlocoDaruma(const QByteArray& ATag, const QByteArray& Conteudo, const TZIVoECFConfigBarras* Barras,
                                bool FormaEscECF = false);
// The Daruma bar-code command of type Tipo (1 EAN-13 ... 11 Code 11) with the bar-code
// settings (null: the defaults).
QByteArray ComandoCodBarras(int Tipo, const QByteArray& Codigo, const TZIVoECFConfigBarras* Barras,
                            bool FormaEscECF = false);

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
    // ---- fiscal coupon and cheque
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    void LegendaInmetroProximoItem() override;
    void CancelaItemVendido(int NumItem) override;
    void CancelaItemVendidoParcial(int NumItem, double Quantidade) override;
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar, double Valor,
                          const QByteArray& Observacao) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;

    // ---- other documents, readings and settings
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
    void CancelaItemNaoFiscal(int AItem) override;
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;
    void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                 int IndiceBMP) override;
    void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                    int IndiceBMP) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void SegundaViaVinculado() override;
    void ReimpressaoVinculado() override;
    void LeituraX() override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreGaveta() override;
    void CortaPapel(bool CorteParcial) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void MudaArredondamento(bool Arredondar) override;
    void ImpactoAgulhas(int NivelForca) override;
    void IdentificaOperador(const QString& Nome) override;
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;

    // ---- fiscal memory, detail memory and the maker's library
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraXSerial(QStringList& Linhas) override;
    void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                        TZIVoECFTipoContador TipoContador) override;
    void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade) override;
    void ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo) override;
    void ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                const QByteArray& StrInicial, const QByteArray& StrFinal) override;
    void PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& DirArquivos,
                          const QString& NumeroSerie) override;
    void ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo,
                                    TZIVoAlinhamento AAlinhamento) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    // The 31 document flags of a detail-memory reading.
    static QByteArray MontaFlagsDocumentos(TZIVoECFTipoDocumentoSet Documentos);
    // The text of a result of DarumaFrameWork.dll.
    static QString DescricaoRetornoDLL(int Codigo);
    // Set by the ESC/ECF driver when it drives a Daruma printer through this driver's
    // library operations: the library then enables its ESC/ECF mode.
    void SetModoEscECF(bool Valor) { fsModoEscECF = Valor; }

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
    struct TFuncoesDaruma;
    // The payment state after a document step: nothing to pay, not paying.
    void LimpaEstadoPagamento();
    // A MACH printer with the pre-sale mode set.
    bool UsaModoPreVenda() const;
    // Refuses a bitmap index above 5; drops it (0) when Texto holds a bar-code tag.
    void VerificaIndiceBMP(int& IndiceBMP, const QByteArray& Texto);
    // Puts a named reply field ("COO=000123") into RespostasComando.
    void RespostaCampo(const QString& Nome, const QByteArray& Valor);
    // Report text in chunks (MFD) or line by line (ESC dialects).
    void ImprimeLinhas(const QByteArray& Linha, int IndiceBMP);
    // A serial capture ending in FFh CR, cleaned of the printer's control sequences.
    void Captura(const QByteArray& cmd, int TimeOut, QStringList& Linhas);
    // The library around Corpo: loaded, configured with Pasta, the driver inactive
    // (unless MantemAtivo), unloaded and the driver's activity restored afterwards.
    void ComBibliotecaDaruma(const QString& Pasta, bool MantemAtivo, const std::function<void()>& Corpo);
    void CarregaFuncoesDLL();
    void DescarregaDLL();
    void ConfiguraDLL(const QString& Pasta);
    void ArquivoDLL(const QByteArray& Finalidade, const QByteArray& Tipo, const QByteArray& Inicio,
                    const QByteArray& Fim, const QString& Arquivo, const QString& ArquivoDLL, bool Verifica);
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
    bool fsModoEscECF = false;
    std::unique_ptr<TBibliotecaDinamica> fsBiblioteca;
    std::unique_ptr<TFuncoesDaruma> fsFuncoes;
};
