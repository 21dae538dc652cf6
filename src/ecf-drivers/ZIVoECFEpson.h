#pragma once

// The driver of the Epson fiscal printers (TM-T81 FBII, TM-T88 FBIII, TM-H6000 ...):
// binary frames STX seq code FS ext {FS param} ETX + 4 hexadecimal check digits, the
// printer acknowledging with ACK (or starting its reply at once with STX), replies with
// two status words and a return code. Commands go over the serial port or, on the ports
// "USB" and "DLL", through the maker's library InterfaceEpson.dll.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class TBibliotecaDinamica;
class TZIVoECFConfigBarras;
class TZIVoECFEpson;

// The text attributes the tags switch on and off; each driver keeps its own.
struct TAtributosEpson {
    bool Expandido = false;
    bool Negrito = false;
    bool Sublinhado = false;
};
// One formatting tag as the printer's bytes: "<n>", "<e>", "<s>" and their closings update
// Atributos and give ESC + the whole combination (bold 1, underlined 2, expanded 4; none:
// 20h on a library port, else 00h); any other tag gives nothing.
QByteArray TraduzirTagEpson(const QByteArray& ATag, TAtributosEpson& Atributos, bool PortaDLL);
// A bar code or QR code block; EscECF adds what the ESC/ECF firmware wants (a final 00h,
// "{B" before a CODE128). A tag that is no code gives the content unchanged.
QByteArray TraduzirTagBlocoEpson(const QByteArray& ATag, const QByteArray& Conteudo, const TZIVoECFConfigBarras* Barras,
                                 bool EscECF);

// The print positions of a cheque layout: 15 fields of 3 or 2 characters, 45 in all.
class TPosicaoCheque {
public:
    // A layout value "840,290,..." (commas removed, then the first 45 characters).
    void Carrega(const QString& Valor);
    QString Texto() const { return fsTexto; }
    // A field by name (tox, toy, citx, city, daof, moof, yoff, addx, addy, valx, valy, fexx,
    // fexy, sex, sey) as its characters.
    QString Campo(const char* Nome) const;
    QList<QByteArray> ParametrosEE18() const;
    QList<QByteArray> ParametrosEE1A() const;

private:
    QString fsTexto = QString(45, u' ');
};

// ESC before every byte 02h, 03h and 1Ah..1Fh.
QByteArray EscaparEpson(const QByteArray& Bytes);
// Drops an ESC followed by one of those bytes (a last ESC, or one before any other byte, stays).
QByteArray RemoverEscapeEpson(const QByteArray& Bytes);
// The sum of the bytes modulo 65536 as 4 upper-case hexadecimal digits.
QByteArray ChecksumEpson(const QByteArray& Bytes);
// The printer's message for a return code (group and code bytes); empty without an entry.
QString DescricaoRetornoEpson(quint8 Grupo, quint8 Codigo);

// One command: its code and extension (2 bytes each, kept escaped), the parameters
// (each kept escaped) and the sequence number, which each new code advances
// (130..255, then 129 ...).
class TZIVoECFEpsonComando {
public:
    TZIVoECFEpsonComando() = default;

    // "0A02" (4 hexadecimal digits; a pair that is not hexadecimal gives 20h) or a raw
    // 2-character code. Advances Seq, drops the parameters, the extension becomes 00h 00h
    // and TimeOut 0. Another length raises EZIVoECFErro.
    void SetComando(const QString& Valor);
    // The extension, in the same forms; nothing else changes.
    void SetExtensao(const QString& Valor);
    const QList<QByteArray>& Params() const { return fsParams; }
    quint8 Seq() const { return fsSeq; }
    // Minimum reply time-out of this command in seconds (0: the driver's).
    int TimeOut() const { return fsTimeOut; }
    void SetTimeOut(int Valor) { fsTimeOut = Valor; }

    void AddParamString(const QByteArray& AString);
    void AddParamInteger(qint64 AInteger);
    // ADouble x 10^CasasDecimais rounded half to even on its decimal digits, without separator.
    void AddParamDouble(double ADouble, int CasasDecimais);
    void AddParamBool(bool ABool);  // "S" / "N"
    // Tipo 'H' or 'T': "hhnnss"; else "ddmmyyyy".
    void AddParamDateTime(const QDateTime& ADateTime, QChar Tipo);

    // The serial frame.
    QByteArray FrameEnvio() const;
    // The library's text: "CCCC|EEEE|param|..." ("|" inside a parameter becomes "/").
    QByteArray FrameEnvioDLL() const;

private:
    static QByteArray Codigo(const QString& Valor, const QString& Erro);
    QByteArray fsComando;
    QByteArray fsExtensao = QByteArray(2, '\0');
    QList<QByteArray> fsParams;
    quint8 fsSeq = 129;
    int fsTimeOut = 0;
};

// One reply, parsed when written: the serial frame (checked: STX, ETX, check digits when
// the driver asks for them, at least 4 fields) or the library's "header|:|data" form.
class TZIVoECFEpsonResposta {
public:
    explicit TZIVoECFEpsonResposta(TZIVoECFEpson* AOwner) : fsOwner(AOwner) {}

    QByteArray Resposta() const { return fsResposta; }
    // Parses Valor (empty: only clears); a malformed reply raises EZIVoECFErro.
    void SetResposta(const QByteArray& Valor);
    quint8 Seq() const { return fsSeq; }
    int StatusPrinter() const { return fsStatusPrinter; }
    int StatusFiscal() const { return fsStatusFiscal; }
    QString Retorno() const { return fsRetorno; }  // 4 upper-case hexadecimal digits
    QString DescRetorno() const;
    QByteArray ChkSum() const { return fsChkSum; }
    // The data fields, numbered from 0.
    const QList<QByteArray>& Params() const { return fsParams; }
    // Data field Indice; a field the reply lacks raises EZIVoECFErro.
    QByteArray Campo(int Indice) const;

private:
    void Limpa();
    TZIVoECFEpson* fsOwner;
    QByteArray fsResposta;
    quint8 fsSeq = 0;
    int fsStatusPrinter = 0;
    int fsStatusFiscal = 0;
    QString fsRetorno;
    QList<QByteArray> fsParams;
    QByteArray fsChkSum;
};

class TZIVoECFEpson : public TZIVoECFClass {
public:
    explicit TZIVoECFEpson(QObject* AOwner);
    ~TZIVoECFEpson() override;

    TZIVoECFEpsonComando& EpsonComando() { return *fsEpsonComando; }
    TZIVoECFEpsonResposta& EpsonResposta() { return *fsEpsonResposta; }
    bool VerificaChecksum() const { return fsVerificaChecksum; }
    void SetVerificaChecksum(bool Valor) { fsVerificaChecksum = Valor; }
    // Whether commands go through InterfaceEpson.dll (chosen at activation).
    bool UsarDLL() const { return fsUsarDLL; }
    bool IsFBIII() const { return fsIsFBIII; }
    bool ImprimeChequeECF() const { return fsImprimeCheque; }
    bool LeituraCMC7ECF() const { return fsLeituraCMC7; }

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    void Ativar() override;
    void Desativar() override;
    // Sends the command held in EpsonComando (its TimeOut as the minimum time-out).
    void EnviaEpson();
    // Empties the cached replies of 0906, 0907 and 080A and, with LimparRespostas, RespostasComando.
    void LimparCache(bool LimparRespostas);
    // A path as the library takes it: every "\" doubled unless the text already holds "\\".
    static QString DobrarBarras(const QString& Texto);

    // ---- state
    TZIVoECFEstado Estado() override;
    bool PoucoPapel() override;
    bool ChequePronto() override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                   bool IgnorarCase) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;

    // ---- information, counters and Z data
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumCRZ() override;
    QString NumCRO() override;
    QString NumGNF() override;
    QString NumCDC() override;
    QString NumGNFC() override;
    QString NumGRG() override;
    QString NumCCF() override;
    QString NumCFC() override;
    QString NumCFD() override;
    QString NumNCN() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalCancelamentosISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalAcrescimos() override;
    double TotalAcrescimosISSQN() override;
    double TotalCancelamentosOPNF() override;
    double TotalDescontosOPNF() override;
    double TotalAcrescimosOPNF() override;
    double TotalTroco() override;
    double TotalSubstituicaoTributaria() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    QString NumCOOInicial() override;
    QString NumReducoesZRestantes() override;
    QString NumLoja() override;
    QString NumECF() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    QString UsuarioAtual() override;
    QString NumSerie() override;
    QString NumSerieMFD() override;
    QString SubModeloECF() override;
    QString NumVersao() override;
    QDateTime DataHoraSB() override;
    TZIVoECFTipoDocumento TipoUltimoDocumento() override;
    QString DadosUltimaReducaoZ() override;

    // ---- fiscal coupon
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    void CancelaItemVendido(int NumItem) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    double Subtotal() override;
    double TotalPago() override;
    int NumUltItem() override;

    // ---- non-fiscal documents, reports and readings
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void CancelaItemNaoFiscal(int AItem) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;
    void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                    int IndiceBMP) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void FechaRelatorio() override;
    int EstornaCCD(bool Todos) override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void CorrigeEstadoErro(bool Reducao) override;

    // ---- cheque, drawer, operator and other device operations
    // Cheque layouts by bank, relative to the program folder unless given in full.
    QString ArquivoPosCheque() const { return fsArquivoPosCheque; }
    void SetArquivoPosCheque(const QString& Valor) { fsArquivoPosCheque = Valor; }
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    QByteArray LeituraCMC7() override;
    void AbreGaveta() override;
    bool GavetaAberta() override;
    void CortaPapel(bool CorteParcial) override;
    void PulaLinhas(int NumLinhas) override;
    void IdentificaOperador(const QString& Nome) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    QString PAF() override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    bool HorarioVerao() override;
    bool ParamDescontoISSQN() override;
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;
    const TAtributosEpson& Atributos() const { return fsAtributos; }

    // ---- fiscal memory and library files
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos) override;
    void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade) override;
    void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                        TZIVoECFTipoContador TipoContador) override;
    void ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo) override;
    void ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                const QByteArray& StrInicial, const QByteArray& StrFinal) override;
    // The library's document mask and file kinds.
    static int MascaraDocumentosDLL(TZIVoECFTipoDocumentoSet Documentos);
    static int TipoArquivoDLL(TZIVoECFFinalizaArqMFD Finalidade);
    static int CodigoArquivoDLL(TZIVoECFFinalizaArqMFD Finalidade);

protected:
    // The command Codigo/Extensao sent with its parameters; the reply stays in EpsonResposta.
    void Envia(const QString& Codigo, const QString& Extensao = QStringLiteral("0000"),
               const QList<QByteArray>& Params = {});
    // A field of hundredths as an amount rounded to 2 decimals (unreadable: 0).
    static double Valor(const QByteArray& Campo);
    // A field as an integer (unreadable: Padrao).
    static int Inteiro(const QByteArray& Campo, int Padrao = 0);
    // Amount Valor x 100, rounded, as decimal digits.
    static QByteArray Centesimos(double Valor);
    // Fields "ddmmyyyy" and "hhnnss" as a date-time; unreadable ones raise EZIVoECFErro.
    static QDateTime DataHoraDe(const QByteArray& Data, const QByteArray& Hora);

    // ---- InterfaceEpson.dll
    // The entry points, loaded on first need (the library stays loaded).
    struct TFuncoesEpson {
        int (*Obter_Dados_MF_MFD)(const char*, const char*, int, int, int, int, const char*) = nullptr;
        int (*Serial_Abrir_Porta)(int, int) = nullptr;
        int (*Serial_Fechar_Porta)() = nullptr;
        int (*Send_From_FileEXX)(const char*, char*, char*) = nullptr;
        int (*Obter_Arquivos_Binarios)(const char*, const char*, int, const char*, const char*) = nullptr;
        int (*Obter_Arquivo_Binario_MF)(const char*) = nullptr;
        int (*Obter_Arquivo_Binario_MFD)(const char*) = nullptr;
        int (*Config_Habilita_EAD)(int) = nullptr;
    };
    void CarregarFuncoesDLL();
    void AbrirPortaDLL();
    void FecharPortaDLL(bool Reativar);
    TFuncoesEpson& Funcoes() { return *fsFuncoes; }

    bool fsUsarDLL = false;
    bool fsEmPagamento = false;
    double fsTotalPago = 0;

private:
    // Stores field Campo of the last reply as the named value Nome.
    void GuardaResposta(const QString& Nome, int Campo);
    void EnviaConsumidor(const QString& Extensao);
    // Observacao wrapped to Colunas and cut to exactly 8 lines for 0A22 (nothing when blank).
    void EnviaRodape(const QByteArray& Observacao);
    void EnviaPAF();  // 0A23 with the PAF lines when there are any; errors ignored
    // A reading captured block by block: the lines of each reply and a flag "S" when more
    // follow (field 1 before the lines, or the last field after them with MaisNoFim).
    void LeituraEmBlocos(const QString& Codigo, const QString& Primeiro, const QString& Proximo,
                         const QList<QByteArray>& Params, bool MaisNoFim, QStringList& Linhas);
    // The library writes Prefixo + Sufixo; the file is then copied over NomeArquivo.
    void ArquivoTextoDLL(const QByteArray& Inicio, const QByteArray& Fim, int Faixa, int Mascara, int TipoArquivo,
                         int Codigo, const QByteArray& NomeArquivo, bool PorData);
    void ArquivoBinarioDLL(int Qual, const QByteArray& NomeArquivo, const QByteArray& StrInicial,
                           const QByteArray& StrFinal, int Faixa);
    void InicializarImpressora();
    QByteArray Retorno0906();
    QByteArray Retorno0907();
    QByteArray Retorno080A();
    QByteArray CampoCache(QByteArray (TZIVoECFEpson::*Leitor)(), int Indice);
    double ValorCache(QByteArray (TZIVoECFEpson::*Leitor)(), int Indice);
    QString CampoSerie(int Indice);  // 0402
    void InstalaGanchos(bool Instala);

    std::unique_ptr<TZIVoECFEpsonComando> fsEpsonComando;
    std::unique_ptr<TZIVoECFEpsonResposta> fsEpsonResposta;
    bool fsVerificaChecksum = true;
    bool fsTentaDetectarVelocidade = true;
    bool fsIsFBIII = false;
    bool fsImprimeCheque = false;
    bool fsLeituraCMC7 = false;
    bool fsGanchosProprios = false;  // the driver gave the device its library-port hooks
    TAtributosEpson fsAtributos;
    QString fsPAF1;
    QString fsPAF2;
    QString fsArquivoPosCheque = QStringLiteral("poscheque.dat");
    QString fsNumVersao;
    QString fsNumECF;
    QString fsNumLoja;
    QString fsCNPJ;
    QString fsIE;
    QString fsIM;
    QByteArray fsCliche;
    QString fsUsuarioAtual;
    QString fsSubModeloECF;
    QDateTime fsDataHoraSB;
    QByteArray fsRet0906;
    QByteArray fsRet0907;
    QByteArray fsRet080A;
    qsizetype fsBytesIn = 0;
    quint8 fsByteACK = 0;
    int fsRespostasInvalidas = 0;  // replies of the current command refused (NAKed or of another sequence)

    std::unique_ptr<TBibliotecaDinamica> fsBiblioteca;
    std::unique_ptr<TFuncoesEpson> fsFuncoes;
};
