#pragma once

// The driver of the Bematech fiscal printers: one binary protocol in two variants, the
// ESC protocol (two status bytes) and the FS protocol of the printers with a detail
// memory (a third, 16-bit status word), chosen at every activation.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TBibliotecaDinamica;
class TZIVoCHQModelos;

// The company data Bemafi32.dll writes into a Sintegra file and the fixed values of its
// SPED records; each a setting of the driver.
struct TZIVoECFBematechDadosArquivos {
    QString RazaoSocial = QStringLiteral("RAZAOSOCIAL");
    QString Endereco = QStringLiteral("ENDERECO");
    QString Numero = QStringLiteral("12345");
    QString Complemento = QStringLiteral("COMP");
    QString Bairro = QStringLiteral("BAIRRO");
    QString Cidade = QStringLiteral("CIDADE");
    QString CEP = QStringLiteral("12345678");
    QString Telefone = QStringLiteral("12345678");
    QString Fax = QStringLiteral("12345678");
    QString Contato = QStringLiteral("CONTATO");
    // The SPED records: CFOP, then the further values in the library's order.
    QString SpedCFOP = QStringLiteral("5102");
    QString SpedCST = QStringLiteral(" ");
    QString SpedAliquota1 = QStringLiteral("00,00");
    QString SpedAliquota2 = QStringLiteral("00,00");
    QString SpedDescricao = QStringLiteral("TESTE");
    QString SpedCodigo = QStringLiteral("1234567");
};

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

    // ---- the fiscal coupon and the non-fiscal receipt
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    void VendeItemEx(const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd,
                     double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                     const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento,
                     const QString& EAN13, int CasasDecimaisQtde, int CasasDecimaisValor, QChar ArredondaTrunca,
                     const QString& NCM, const QString& CFOP, const QString& InformacaoAdicional,
                     double TotalDosTributos, int OrigemProduto, const QString& CST_ICMS, int ModalidadeBCICMS,
                     double PercentualReducaoBCICMS, const QString& CSOSN, double ValorBaseCalculoSN,
                     double ValorICMSRetidoSN, double AliquotaCalculoCreditoSN, double ValorCreditoICMSSN,
                     const QString& ItemListaServico, const QString& CodigoISS, const QString& NaturezaOperacaoISS,
                     int IndicadorIncentivoFiscalISS, const QString& CodigoIBGE, int ModalidadeBCICMSST,
                     double PercentualMargemICMSST, double PercentualReducaoBCICMSST, double ValorReducaoBCICMSST,
                     double AliquotaICMSST, double ValorICMSST, double ValorICMSDesonerado, int MotivoDesoneracaoICMS,
                     const QString& CST_PIS, double BaseCalculoPIS, double AliquotaPIS, double ValorPIS,
                     double QuantidadeVendidaPIS, double ValorAliquotaPIS, const QString& CST_COFINS,
                     double BaseCalculoCOFINS, double AliquotaCOFINS, double ValorCOFINS,
                     double QuantidadeVendidaCOFINS, double ValorAliquotaCOFINS, const QString& CEST) override;
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaCupom(int NumCOOCancelar) override;
    void CancelaItemVendido(int NumItem) override;
    void AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                             const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                             const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                             const QString& PassageiroRG, const QString& PassageiroNome,
                             const QString& PassageiroEnd) override;
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
    void CorrigeEstadoErro(bool Reducao) override;

    // ---- reports, linked receipts and device functions
    void LeituraX() override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void AbreGaveta() override;
    void CortaPapel(bool CorteParcial) override;
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    bool ChequePronto() override;
    void ImpactoAgulhas(int NivelForca) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void MudaArredondamento(bool Arredondar) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;
    // The bank cheque layouts of the cheques printed by the printer (BemaFi32.ini or built in).
    TZIVoCHQModelos* ModelosCheque() const { return fsModelosCheque.get(); }

    // ---- fiscal memory and detail memory
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    // Files through Bemafi32.dll, which takes the port while the driver steps aside.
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

    // The two key values (256 hexadecimal digits each) of the mirror and the legal files;
    // empty by default, never logged.
    QString PrimeiraChaveMFD() const { return fsChave1; }
    void SetPrimeiraChaveMFD(const QString& Valor) { fsChave1 = Valor; }
    QString SegundaChaveMFD() const { return fsChave2; }
    void SetSegundaChaveMFD(const QString& Valor) { fsChave2 = Valor; }
    // Company data and SPED values the library writes into its files.
    TZIVoECFBematechDadosArquivos& DadosArquivos() { return fsDadosArquivos; }
    // Whether the library speaks the ESC/ECF protocol to the printer (the ESC/ECF driver sets
    // it on the Bematech driver it borrows for the library operations).
    bool ProtocoloUnico() const { return fsProtocoloUnico; }
    void SetProtocoloUnico(bool Valor) { fsProtocoloUnico = Valor; }
    // The result text of a library code: "Cod.: " + code, and " - " + its text when it has one.
    static QString TraduzirErroDLL(int Codigo);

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
    // The Bematech bytes of a plain formatting tag; empty for any other tag.
    static QByteArray TraduzirTagBematech(const QByteArray& ATag);
    // The Bematech bytes of a bar-code block with the bar-code settings Config (null: the
    // defaults). For the Bematech driver (Bematech not null) "<code39>" and "<codabar>" need
    // a firmware above 10000 (else nothing) and their content framed by "*"; any other
    // driver borrowing it skips both. A tag that is no bar code gives the content.
    static QByteArray TraduzirTagBlocoBematech(const QByteArray& ATag, const QByteArray& Conteudo,
                                               const TZIVoECFConfigBarras* Config, TZIVoECFBematech* Bematech);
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

    // ---- Bemafi32.dll
    void* CarregarFuncaoDLL(const char* Nome);
    void CarregarFuncoesDLL();
    void LiberarDLL();
    QString ArquivoBemaFiINI() const;
    void GravarBemaFiINI(const QString& Porta, const QString& Path);
    void AbrirPortaDLL(const QString& Path);
    void FecharPortaDLL(bool Reativar);
    // Runs Corpo with the library holding the port: Arquivo (a local file name) deleted
    // first when Apagar, the port handed over with the file's folder, and taken back (the
    // driver reactivated when it was active) whatever happens.
    void ComBiblioteca(const QString& Arquivo, bool Apagar, const std::function<void()>& Corpo);
    // A library result other than 1 raises "Erro ao executar <Funcao>." with its text;
    // with Arquivo, a file not written raises "Erro na execução de <Funcao>.".
    void VerificaDLL(int Resultado, const QString& Funcao, const QString& Arquivo = QString());
    QByteArray LeituraSerial(const QByteArray& Comando, int TimeOut);

    // ---- coupon and reports
    // Texto in the printer's code page, blank-padded or cut to Largura.
    QByteArray TextoECF(const QString& Texto, int Largura);
    // A text in chunks of at most 620 characters on a thermal printer (Prefixo + chunk
    // each, time-out by its line count); PulaLF: a line of exactly Colunas characters
    // swallows the LF that follows it.
    void ImprimeEmBlocos(const QByteArray& Texto, const QByteArray& Prefixo, bool PulaLF);
    void FimDeAlteracao();  // an item, a subtotal: nothing paid yet, partial totals stale
    int RegistroByte(int Numero);  // the register's first byte; 0 when it cannot be read
    std::unique_ptr<TZIVoCHQModelos> fsModelosCheque;

    struct TFuncoesBemafi;  // the eleven entry points, empty while the library is not loaded
    std::unique_ptr<TBibliotecaDinamica> fsBemafi;
    std::unique_ptr<TFuncoesBemafi> fsFuncoes;
    QString fsChave1;
    QString fsChave2;
    TZIVoECFBematechDadosArquivos fsDadosArquivos;
    bool fsProtocoloUnico = false;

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
