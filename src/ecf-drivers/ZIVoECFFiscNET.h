/*
 * Turns each printer operation of the base class into an exchange of one text command and one
 * reply. An operation starts the command with Cmd, adds parameters to the builder it gets back,
 * sends with Envia and picks its results with Valor. Builder and reply are single objects shared
 * by the operations, so a result must be taken before the next exchange starts. A refusal comes
 * back as an exception, and several operations search its text for an error code to pick a
 * fallback. Sale command name, payment flag and PAF text outlive an exchange in private fields.
 */
#pragma once

// The driver of the fiscal printers that speak the FiscNET text protocol: a command is a
// name and named parameters rendered as "{n;Name;params;L}", the reply "{n;code;values;L}"
// carries a return code and named values. The memory downloads go through the library of
// the printer's brand (DLLG2_Gerador.dll, Elgin.dll, or Leitura.dll with ATO17.dll).

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TBibliotecaDinamica;

// One command being built.
class TZIVoECFFiscNETComando {
public:
    QString NomeComando() const { return fsNomeComando; }
    // Starts a new command: the number advances (1 to 250, then 1), the time-out and the
    // parameters are cleared.
    void SetNomeComando(const QString& Valor);
    int Contador() const { return fsContador; }
    int TimeOut() const { return fsTimeOut; }  // seconds; 0: the component's
    void SetTimeOut(int Valor) { fsTimeOut = Valor; }
    // The live list, not a copy: an entry put in here directly skips the escaping of
    // AddParamString, and the next SetNomeComando drops it.
    QList<QByteArray>& Params() { return fsParams; }
    // The frame.
    QByteArray Comando() const;

    // An empty text adds nothing; "\" and quotes escaped, "\x" kept, bytes below 20h or above
    // 7Fh as "\x" + two hex digits, trailing blanks cut.
    void AddParamString(const QString& Nome, const QByteArray& Valor);
    // Rounded to 4 decimals, shortest form, decimal comma.
    void AddParamDouble(const QString& Nome, double Valor);
    void AddParamInteger(const QString& Nome, qint64 Valor);
    void AddParamBool(const QString& Nome, bool Valor);
    // Tipo 'H' or 'T': "#hh:nn:ss#"; any other: "#dd/mm/yyyy#".
    void AddParamDateTime(const QString& Nome, const QDateTime& Valor, QChar Tipo = u'D');

private:
    QString fsNomeComando;
    // 0 means that no command was started yet; the first SetNomeComando makes it 1.
    int fsContador = 0;
    int fsTimeOut = 0;
    QList<QByteArray> fsParams;
};

// The last reply.
class TZIVoECFFiscNETResposta {
public:
    QByteArray Resposta() const { return fsResposta; }
    // Parses the reply (an empty one only clears); raises EZIVoECFErro "Num.Identificação
    // inválido" or "Cod.Retorno inválido".
    void SetResposta(const QByteArray& Valor);
    int Cont() const { return fsCont; }
    int CodRetorno() const { return fsCodRetorno; }
    int Tamanho() const { return fsTamanho; }
    // "name=value" lines, values unescaped (one character per byte).
    const QStringList& Params() const { return fsParams; }
    // The value of a name (bytes); empty when absent.
    QByteArray Valor(const QString& Nome) const;

private:
    QByteArray fsResposta;
    int fsCont = 0;
    int fsCodRetorno = 0;
    int fsTamanho = 0;
    // The text still holds the printer's raw bytes, one per character. Code page decoding comes
    // later, on what Valor returns, as LeImpressao does.
    QStringList fsParams;
};

// Owns one command and one reply for its whole life. Methods that call each other, such as
// VendeItem and DescontoAcrescimoItemAnterior, overwrite both, so a reference returned by Cmd is
// meant for one command only.
class TZIVoECFFiscNET : public TZIVoECFClass {
public:
    explicit TZIVoECFFiscNET(QObject* AOwner);
    // Has to be defined where TFuncoes is a complete type, because the unique_ptr member deletes
    // it there. An inline or defaulted destructor in this header would not compile for its users.
    ~TZIVoECFFiscNET() override;

    // This pointer and the next stay owned by the driver and must not be deleted or kept beyond
    // its life.
    TZIVoECFFiscNETComando* FiscNETComando() const { return fsFiscNETComando.get(); }
    TZIVoECFFiscNETResposta* FiscNETResposta() const { return fsFiscNETResposta.get(); }
    QString MarcaECF() const { return fsMarcaECF; }

    // ---- the exchange
    void Ativar() override;
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;

    // ---- readers
    QDateTime DataHora() override;
    // Text, not a number: CancelaCupom and EstornaCCD convert it and count down from it to reach
    // earlier linked receipts.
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
    QString SubModeloECF() override { return fsModeloECF; }
    QString PAF() override;
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    double GrandeTotal() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumCRZ() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCFC() override;
    QString NumCOOInicial() override;
    int NumUltItem() override;
    double VendaBruta() override;
    double TotalTroco() override;
    double TotalAcrescimos() override;
    double TotalAcrescimosISSQN() override;
    double TotalAcrescimosOPNF() override;
    double TotalCancelamentos() override;
    double TotalCancelamentosISSQN() override;
    double TotalCancelamentosOPNF() override;
    double TotalDescontos() override;
    double TotalDescontosISSQN() override;
    double TotalDescontosOPNF() override;
    double TotalSubstituicaoTributaria() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalIsencao() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributado() override;
    double TotalNaoTributadoISSQN() override;
    QString DadosUltimaReducaoZ() override;
    // Decides what the closing and repair methods do: FechaRelatorio acts only in estRelatorio,
    // and CorrigeEstadoErro sends no reset when it finds estLivre.
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override;
    bool ChequePronto() override;
    bool ParamDescontoISSQN() override;
    // EstornaCCD reverses nothing unless this says docCCD.
    TZIVoECFTipoDocumento TipoUltimoDocumento() override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    // Overriding one overload hides the other base overloads of the same name; the using
    // declaration below makes them callable again.
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;

    // ---- documents
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    // ValorDescontoAcrescimo comes in positive and DescontoAcrescimo "D" makes it a discount.
    // NumItem 0 leaves the item number out of the command, which VendeItem relies on for the item
    // it has just sold.
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    // DescontoAcrescimo carries its own sign here, unlike the item version. MensagemRodape is not
    // used; closing text is printed by FechaCupom.
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    // NumCOOCancelar is ignored: the command carries no coupon number.
    void CancelaCupom(int NumCOOCancelar) override;
    void CancelaItemVendido(int NumItem) override;
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    int EstornaCCD(bool Todos) override;
    void AbreGaveta() override;
    void LeituraX() override;
    // Linhas is replaced, not extended, as in the other serial readings, since they all end in
    // LeImpressao.
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    // Toggles: reads the current setting and calls the overload below with its opposite.
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void PulaLinhas(int NumLinhas) override;
    void CortaPapel(bool CorteParcial) override;
    // Raises the "not implemented" error whatever the arguments.
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    QByteArray LeituraCMC7() override;
    void CorrigeEstadoErro(bool Reducao) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    // Documentos becomes the list built by TipoDocumento. An empty list leaves the parameter out,
    // because AddParamString adds nothing for an empty text.
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    // Builds a bar code command for the six tags it knows; for any other tag Conteudo comes back
    // unchanged.
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;
    // The printer's list of document codes of a set; empty for docTodos.
    static QByteArray TipoDocumento(TZIVoECFTipoDocumentoSet Documentos);

    // ---- the makers' libraries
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
    // The text of a library code of DLLG2_Gerador, Leitura and ATO17 (-1 to -17; empty for others).
    static QString MensagemBiblioteca(int Codigo);

private:
    // Only declared here, which keeps the library function types out of this header.
    struct TFuncoes;
    enum TFamiliaBiblioteca { fbDLLG2, fbElgin, fbLeitura };
    // Starts a command.
    TZIVoECFFiscNETComando& Cmd(const QString& Nome, int TimeOut = 0);
    // Sends what the last Cmd built. Callers count on a refusal being thrown with the printer's
    // code or error name in the message, because they compare that text ("8031", "8092",
    // "ErroCMDCOOInvalido").
    void Envia();
    // Reads from the last reply only, so it must follow the Envia it belongs to, with no other
    // exchange in between.
    QByteArray Valor(const QString& Nome) const;
    qint64 LeInteiro(const QString& Registrador);
    // The register name may carry an index in brackets: for reduction 123 the Z data asks for
    // "VendaBrutaReducao[123]".
    double LeMoeda(const QString& Registrador);
    QByteArray LeTexto(const QString& Registrador);
    bool LeIndicador(const QString& Indicador);
    QString Contador(const QString& Registrador, int Largura);
    QDateTime LeDataHora(const QString& Data, const QString& Hora);
    void AddConsumidor(TZIVoECFFiscNETComando& C, const QString& Documento, const QString& Nome,
                       const QString& Endereco);
    int BaseTotalDia(const QString& Prefixo, int& Base);
    // Common path of report lines and linked receipt lines; splits long text into several
    // commands.
    void ImprimeTexto(const QByteArray& Linha);
    // Collects text that an earlier command directed to the serial port (Destino "S"). Pausa is
    // waited once, before the first fetch.
    void LeImpressao(QStringList& Linhas, int Pausa);
    // Selects between the two sets of control bytes in TraduzirTag.
    bool ModeloEscPos() const;
    // The library family of the brand, its functions loaded.
    TFamiliaBiblioteca CarregaFuncoes();
    void* Funcao(const QString& Arquivo, const char* Nome);
    void ComPortaLiberada(const std::function<void()>& Corpo);
    void AbrePortaElgin(const QString& Pasta);
    // A legal file made from the memories' binary image (Elgin, or Leitura with ATO17).
    void ArquivoPorBinario(bool Elgin_, const QByteArray& Inicio, const QByteArray& Fim, char TipoElgin, char TipoATO17,
                           const QString& Arquivo, const QString& Serie, const QByteArray& Porta,
                           const QByteArray& Usuario, const QByteArray& TipoArq);
    void Binario(const QString& Arquivo, const QString& NomeBinario, const QByteArray& Inicio, const QByteArray& Fim);
    void EspelhoElgin(const QByteArray& Tipo, const QByteArray& Inicio, const QByteArray& Fim, const QString& Arquivo,
                      bool ComUsuario);

    QString fsNumVersao;
    QString fsNumECF;
    QString fsNumLoja;
    // Hash and program name as IdentificaPAF stored them. FechaCupom puts them at the head of the
    // closing text when the caller's text lacks them.
    QString fsPAF;
    int fsBaseTotalDiaMeioPagamento = 99;
    int fsBaseTotalDiaNaoFiscal = 99;
    int fsArredonda = -1;
    std::unique_ptr<TZIVoECFFiscNETComando> fsFiscNETComando;
    std::unique_ptr<TZIVoECFFiscNETResposta> fsFiscNETResposta;
    // Empty means "VendeItem". Becomes "VendaDeItem" once the printer answers that the first name
    // does not exist, so later items skip the failed attempt.
    QString fsComandoVendeItem;
    // Set by SubtotalizaCupom, even when no command goes out; cleared when a coupon is opened,
    // closed or cancelled and after an item is sold.
    bool fsEmPagamento = false;
    QString fsMarcaECF;
    // Returned by SubModeloECF and looked up in the ESC/POS model list; while empty, the driver
    // uses the other control bytes.
    QString fsModeloECF;
    // Declared last, so it is destroyed before the command and reply objects.
    std::unique_ptr<TFuncoes> fsFuncoes;
};
