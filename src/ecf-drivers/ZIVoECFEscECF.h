#pragma once

// The driver of the fiscal printers speaking the ESC/ECF command set (Bematech, Daruma
// and Epson models): command blocks SOH SEQ CMD EXT LEN params CHK, the printer
// acknowledging with ACK, busy with DC1 and handing its reply block by block on ENQ.
// On the ports "USB" and "DLL" the commands go through InterfaceEpson.dll instead.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TBibliotecaDinamica;
struct TAtributosEpson;
class TZIVoECFEscECF;

// One command: code, extension, sequence number and the parameters kept escaped (every
// byte below 20h or from 80h upward as "\xHH").
class TZIVoECFEscECFComando {
public:
    quint8 CMD() const { return fsCMD; }
    // Sets the code; the extension and TimeOut go back to 0 and the parameters are dropped.
    void SetCMD(quint8 Valor);
    quint8 EXT() const { return fsEXT; }
    void SetEXT(quint8 Valor) { fsEXT = Valor; }
    quint8 SEQ() const { return fsSEQ; }
    void SetSEQ(quint8 Valor) { fsSEQ = Valor; }
    int TimeOut() const { return fsTimeOut; }  // seconds; 0: the component's
    void SetTimeOut(int Valor) { fsTimeOut = Valor; }
    const QList<QByteArray>& Params() const { return fsParams; }

    void AddParamString(const QByteArray& AString);
    void AddParamInteger(qint64 AInteger);
    // ADouble x 10^Decimais rounded at the ninth decimal, then truncated.
    void AddParamDouble(double ADouble, int Decimais);
    // 'D' "ddmmyyyy", 'H' or 'T' "hhnnss", else "ddmmyyyyhhnnss"; then FlagHV.
    void AddParamDateTime(const QDateTime& ADateTime, QChar Tipo, const QByteArray& FlagHV = QByteArray());

    // The parameters unescaped, each followed by "|".
    QByteArray AreaParametros() const;
    // The frame. CMD 255 without EXT, or parameters over 512 bytes, are refused.
    QByteArray Comando() const;

    static QByteArray Escapa(const QByteArray& Bytes);
    static QByteArray Desescapa(const QByteArray& Texto);

private:
    quint8 fsCMD = 0;
    quint8 fsEXT = 0;
    quint8 fsSEQ = 0;
    int fsTimeOut = 0;
    QList<QByteArray> fsParams;
};

// The four status bytes of a reply.
class TZIVoECFEscECFRET {
public:
    quint8 ECF() const { return fsECF; }  // bit 0 in a successful reply: the reply is complete
    quint8 Fisco() const { return fsFisco; }
    quint8 SPR() const { return fsSPR; }
    quint8 Fabricante() const { return fsFabricante; }
    QByteArray RET() const { return fsRET; }
    // Fewer than 4 bytes raise EZIVoECFErro.
    void SetRET(const QByteArray& Valor);
    void SetBytes(quint8 AECF, quint8 AFisco, quint8 ASPR, quint8 AFabricante);
    void Clear();

private:
    quint8 fsECF = 0;
    quint8 fsFisco = 0;
    quint8 fsSPR = 0;
    quint8 fsFabricante = 0;
    QByteArray fsRET;
};

// One reply or status block, parsed when written; the fields of BRS accumulate in Params
// over the blocks of one long reply.
class TZIVoECFEscECFResposta {
public:
    QByteArray Resposta() const { return fsResposta; }
    void SetResposta(const QByteArray& Valor);
    void Clear(bool ClearParams);

    QList<QByteArray>& Params() { return fsParams; }
    const QList<QByteArray>& Params() const { return fsParams; }
    TZIVoECFEscECFRET& RET() { return fsRET; }
    const TZIVoECFEscECFRET& RET() const { return fsRET; }
    quint8 SEQ() const { return fsSEQ; }
    quint8 CMD() const { return fsCMD; }
    quint8 EXT() const { return fsEXT; }
    quint8 CAT() const { return fsCAT; }
    void SetCAT(quint8 Valor) { fsCAT = Valor; }
    int TBR() const { return fsTBR; }
    QByteArray BRS() const { return fsBRS; }
    void SetBRS(const QByteArray& Valor)
    {
        fsBRS = Valor;
        fsTBR = int(Valor.size());
    }
    quint8 CHK() const { return fsCHK; }
    // Field Indice of Params; a missing one raises EZIVoECFErro.
    QByteArray Campo(int Indice) const;

private:
    QByteArray fsResposta;
    QList<QByteArray> fsParams;
    TZIVoECFEscECFRET fsRET;
    quint8 fsSEQ = 5;
    quint8 fsCMD = 0;
    quint8 fsEXT = 0;
    quint8 fsCAT = 0;
    int fsTBR = 0;
    QByteArray fsBRS;
    quint8 fsCHK = 0;
};

// The serial link: SYN synchronisation, the frame, ACK, busy blocks, status requests
// fetching the reply block by block, resends after silence and resynchronisation.
class TZIVoECFEscECFProtocolo {
public:
    explicit TZIVoECFEscECFProtocolo(TZIVoECFEscECF* AECFEscECF) : fpECFEscECF(AECFEscECF) {}
    virtual ~TZIVoECFEscECFProtocolo() = default;

    virtual void Ativar();
    virtual void Desativar();
    virtual QByteArray EnviaComando_ECF(const QByteArray& ACmd);
    virtual bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite);

protected:
    // A raw command text (code, extension, then the parameters one per line) into the
    // command block; returns its frame.
    QByteArray InterpretarComando(const QByteArray& ACmd);
    // The error of a reply with CAT not 0: paper end warned, anything else raised.
    void TrataErro(const QString& Texto);

    TZIVoECFEscECF* fpECFEscECF;

private:
    void Sincronizar();
    void PedirStatus(QByteArray& Retorno, QDateTime& TempoLimite);
    void Reenvia();

    quint8 fsFalhas = 0;
    bool fsACK = false;
    // Whether the frame went out (first sent or re-sent) and its ACK has not come yet:
    // an ACK at any other moment answers nothing the driver asked.
    bool fsACKPendente = false;
    int fsWAKCounter = 0;
    int fsReenviosOcupado = 0;  // re-sends of the current command after busy answers
    static constexpr int MaxReenviosOcupado = 2;
    QDateTime fsTimeOutStatus;
    bool fsSincronizou = false;
    int fsTentativasSincronizacao = 0;
    quint8 fsSPR = 0;
};

// The commands handed to InterfaceEpson.dll as text.
class TZIVoECFEscECFProtocoloEpsonDLL : public TZIVoECFEscECFProtocolo {
public:
    explicit TZIVoECFEscECFProtocoloEpsonDLL(TZIVoECFEscECF* AECFEscECF);
    ~TZIVoECFEscECFProtocoloEpsonDLL() override;

    void Ativar() override;
    void Desativar() override;
    // Closes the library's port; errors are raised.
    void FecharPorta();
    QByteArray EnviaComando_ECF(const QByteArray& ACmd) override;
    bool VerificaFimLeitura(QByteArray&, QDateTime&) override { return true; }

private:
    void InstalaGanchos(bool Instala);
    std::unique_ptr<TBibliotecaDinamica> fsBiblioteca;
    int (*xEPSON_Serial_Abrir_Porta)(int, int) = nullptr;
    int (*xEPSON_Serial_Fechar_Porta)() = nullptr;
    int (*xEPSON_Send_From_FileEX)(const char*, char*) = nullptr;
    bool fsGanchosProprios = false;
};

class TZIVoECFEscECF : public TZIVoECFClass {
    friend class TZIVoECFEscECFProtocolo;
    friend class TZIVoECFEscECFProtocoloEpsonDLL;

public:
    explicit TZIVoECFEscECF(QObject* AOwner);
    ~TZIVoECFEscECF() override;

    TZIVoECFEscECFComando& EscECFComando() { return *fsEscECFComando; }
    TZIVoECFEscECFResposta& EscECFResposta() { return *fsEscECFResposta; }
    TZIVoECFEscECFProtocolo& EscECFProtocolo() { return *fsEscECFProtocolo; }
    QString MarcaECF() const { return fsMarcaECF; }
    bool IsBematech() const;
    bool IsDaruma() const;
    bool IsEpson() const;
    bool UsaDLL() const;
    // The reply memory's file chosen by the application (empty: one per printer number
    // beside the program), and the one in use.
    QString NomeArqMemoria() const { return fsNomeArqMemoria; }
    void SetNomeArqMemoria(const QString& Valor) { fsNomeArqMemoria = Valor; }
    QString ArqMemoria() const { return fsArqMemoria; }

    // The error text of a reply whose CAT is not 0.
    QString MontarMensagemErro(const TZIVoECFEscECFResposta& Resposta) const;
    // Sends the command held in EscECFComando.
    void EnviaEscECF();

    // ---- exchange and activation
    QString ModeloStr() override;
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    void Ativar() override;
    void Desativar() override;
    QByteArray RetornaInfoECF(const QString& Registrador) override;

    // ---- information, counters and state
    QString SubModeloECF() override { return fsModeloECF; }
    QString NumVersao() override { return fsNumVersao; }
    QString NumECF() override { return fsNumECF; }
    QString PAF() override { return QString::fromLatin1(fsPAF); }
    QString UsuarioAtual() override { return QStringLiteral("1"); }
    bool ParamDescontoISSQN() override { return true; }
    QDateTime DataHoraSB() override;
    QDateTime DataHora() override;
    bool HorarioVerao() override;
    QString NumCupom() override;
    QString NumCRO() override;
    QString NumGNF() override;
    QString NumCRZ() override;
    QString NumCCF() override;
    QString NumCFD() override;
    QString NumCDC() override;
    QString NumGRG() override;
    QString NumGNFC() override;
    QString NumCFC() override;
    QString NumNCN() override;
    QString NumReducoesZRestantes() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double TotalCancelamentos() override;
    double TotalDescontos() override;
    double TotalCancelamentosISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalAcrescimos() override;
    double TotalAcrescimosISSQN() override;
    double TotalTroco() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributaria() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    double TotalSubstituicaoTributariaISSQN() override;
    QDateTime DataMovimento() override;
    QString NumCOOInicial() override;
    QString NumSerie() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    QString NumLoja() override;
    int NumUltItem() override;
    double Subtotal() override;
    double TotalPago() override;
    TZIVoECFTipoDocumento TipoUltimoDocumento() override;
    TZIVoECFEstado Estado() override;

    // ---- text and identification services
    QByteArray AjustarDescricao(const QByteArray& Texto) const;
    void AjustarQuebrasLinha(QByteArray& Texto) const;
    void QuebrarLinhas(QByteArray& Texto, int MaxLinhas) const;
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;
    void IdentificaOperador(const QString& Nome) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    QByteArray CapturaXMLCupom(const QString& Inicial, const QString& Final, int Tipo);
    // The consumer of the base sent with command 149; its errors are swallowed.
    void IdentificarConsumidor();

    // ---- fiscal coupon
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                   int CodDepartamento) override;
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    void CancelaItemVendido(int NumItem) override;
    void CancelaItemVendidoParcial(int NumItem, double Quantidade) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar, double Valor,
                          const QByteArray& Observacao) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;

    // ---- non-fiscal documents, reports and readings
    void AbreGaveta() override;
    void CortaPapel(bool CorteParcial) override;
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void CancelaItemNaoFiscal(int AItem) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                 int IndiceBMP) override;
    void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                    int IndiceBMP) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void FechaRelatorio() override;
    void SegundaViaVinculado() override;
    void ReimpressaoVinculado() override;
    // Reverses the vouchers from NumCupomFiscal on, forwards or backwards, until the first
    // refusal; returns how many were reversed (a refusal of the first is raised).
    int EstornaCCD(int NumCupomFiscal, bool ADiante);
    int EstornaCCD(bool Todos) override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;

    // ---- Z data, fiscal memory and the makers' library files
    QString DadosUltimaReducaoZ() override;
    // The total of totalizer Nome (with rate Aliquota) in the last register 17 read; -1 when
    // absent.
    double AchaTotalizadorRZ(const QString& Nome, double Aliquota) const;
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
    void PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& DirArquivos,
                          const QString& NumeroSerie) override;

    // ---- reply memory
    void SalvarRespostasMemoria(bool ForcarLeitura = false);
    void CarregarRespostasMemoria();

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    void CarregaTotalizadoresNaoTributados() override;
    void LerTotaisTotalizadoresNaoTributados() override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    TZIVoECFFormaPagamento* AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                             bool IgnorarAcentos) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    TZIVoECFRelatorioGerencial* AchaRGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                   bool IgnorarCase) override;

protected:
    // The base activation (opens the device), for the transports.
    void AtivarDispositivo();
    // Command Cmd with Params (escaped as they go in) sent; the reply stays in EscECFResposta.
    void Envia(quint8 Cmd, const QList<QByteArray>& Params = {});
    // Field Indice of the last reply as a text, "" when missing.
    QByteArray CampoResposta(int Indice) const;
    // A field of hundredths as a value (0 when not a number).
    static double Valor(const QByteArray& Campo);
    // Field Campo of register Registrador, as a text and as a value.
    QString CampoRegistrador(const QString& Registrador, int Campo);
    double ValorRegistrador(const QString& Registrador);
    double SomaNaoTributados(const QString& Prefixo);
    // A reply-memory entry read as a number: "," and "." removed, divided by 100.
    double MemoriaValor(const QString& Nome) const;
    // Empties the reply memory.
    void LimparRespostas() { fpRespostasComando.clear(); }
    // Reply fields 0, 1 ... stored under Nomes when at least Minimo came.
    void GuardaCampos(const QStringList& Nomes, int Minimo);
    // The consumer's document, name and address as command parameters.
    QList<QByteArray> ParametrosConsumidor();
    // Observacao wrapped to at most 8 lines.
    QByteArray Observacao8(const QByteArray& Observacao) const;
    void MovimentoCaixa(const QByteArray& Tipo, double Valor, const QByteArray& Obs);
    // Command 22 with its five parameters; with Serial the reply's text into Linhas.
    void MemoriaFiscal(bool Serial, bool Simplificada, int Faixa, const QByteArray& Inicio, const QByteArray& Fim,
                       QStringList* Linhas);
    void LerDadosRZMemoriaFiscal(int CRZ);
    void DadosRZEpson(const QString& CRZ);
    // The driver of the detected maker on the component's device (null for another maker),
    // and its release with the device's settings and this driver's activity restored.
    std::unique_ptr<TZIVoECFClass> CriarECFMarca();
    void LiberarECFMarca(std::unique_ptr<TZIVoECFClass> Marca);
    // Runs Operacao on the maker's driver, or Base when there is none.
    void ComECFMarca(const std::function<void(TZIVoECFClass&)>& Operacao, const std::function<void()>& Base);
    // The position of a new entry: Posicao when a number, else after the last Indice.
    template <class TLista>
    static int ProximaPosicao(TLista* Lista, const QString& Posicao);

    QByteArray fsPAF;
    QString fsNumVersao;
    QString fsVersaoEscECF;
    QString fsNumECF;
    QString fsNumCRO;
    QString fsNumLoja;
    QDateTime fsDataHoraSB;
    QString fsMarcaECF;
    QString fsModeloECF;
    bool fsEmPagamento = false;
    QString fsNomeArqMemoria;
    QString fsArqMemoria;
    QString fsDeviceParams;
    // Every device setting saved while a maker's driver borrows the device.
    struct TConfigDevice {
        bool Salva = false;
        QString Porta;
        int Baud = 0, Data = 0, Paridade = 0, Parada = 0, HandShake = 0, TimeOutMs = 0;
        bool HardFlow = false, SoftFlow = false;
    } fsConfigDevice;
    QList<QByteArray> fsRZ;  // the fields of the last register 17 read

private:
    std::unique_ptr<TZIVoECFEscECFComando> fsEscECFComando;
    std::unique_ptr<TZIVoECFEscECFResposta> fsEscECFResposta;
    std::unique_ptr<TZIVoECFEscECFProtocolo> fsEscECFProtocolo;
    std::unique_ptr<TAtributosEpson> fsAtributosEpson;
};
