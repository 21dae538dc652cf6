#pragma once

// The driver of the Sweda fiscal printers that speak the STX protocol: commands are
// texts ("34|A4") framed STX seq text ETX sum, acknowledged with one byte, and answered
// with blocks STX seq task type code data ETX sum, each acknowledged in turn; "!" blocks
// report state changes and progress. The printer keeps its tables and counters in
// fixed-layout information registers read with "34|" + name and cached until the next
// command that may change them.

#include "ListaDona.h"
#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TBibliotecaDinamica;

// One information register as read: its name and its content.
class TZIVoECFSwedaInfo34 {
public:
    QString Secao;
    QByteArray Dados;
};

// The registers read since the last command that may change them.
class TZIVoECFSwedaCache : public TListaDona<TZIVoECFSwedaInfo34> {
public:
    // Index of the first item whose Secao equals Secao exactly; -1 when none.
    int AchaSecao(const QString& Secao) const;
    int Add(TZIVoECFSwedaInfo34* Obj) { return TListaDona::Add(std::unique_ptr<TZIVoECFSwedaInfo34>(Obj)); }
    TZIVoECFSwedaInfo34* GetObject(int Index) const { return &Item(Index); }
    void SetObject(int Index, TZIVoECFSwedaInfo34* Obj) { Substitui(Index, std::unique_ptr<TZIVoECFSwedaInfo34>(Obj)); }
};

class TZIVoECFSwedaSTX : public TZIVoECFClass {
public:
    explicit TZIVoECFSwedaSTX(QObject* AOwner);
    ~TZIVoECFSwedaSTX() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
    void Ativar() override;
    // The content of an information register ("34|" + name; "34" alone when empty).
    QByteArray RetornaInfoECF(const QString& Registrador) override;

    // The frame of a command (the sequence byte advanced, 43 .. 254); empty for empty.
    QByteArray MontaQuadro(const QByteArray& cmd);
    // The sum of the bytes modulo 256.
    static char CalculaDigito(const QByteArray& Texto);
    // The message of a result code; empty for 0.
    static QString DescricaoErro(int Codigo);
    // The blocks without the "!" ones, but for the CMC-7 reading result (110).
    static QByteArray RemoveBlocosEstado(const QByteArray& Texto);
    // Runs compressed as byte ESC count expanded: the byte repeated count - 31 times.
    static QByteArray ExpandeRepeticoes(const QByteArray& Texto);
    // The data of the ">" blocks, em dashes made hyphens.
    static QByteArray ExtraiDadosBlocos(const QByteArray& Texto);
    // NUL bytes made blanks, cut at the first ETX.
    static QByteArray LimpaDados(const QByteArray& Texto);
    // Valor with Decimais decimals and a comma ("2,50"), no thousands separator.
    static QByteArray FormataNumero(double Valor, int Decimais);

    QString VerProtocolo() const { return fsVerProtocolo; }
    quint8 Sequencia() const { return fsSEQ; }

    // ---- state
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    using TZIVoECFClass::AchaICMSAliquota;
    void CarregaTotalizadoresNaoTributados() override;
    void LerTotaisTotalizadoresNaoTributados() override;
    void CarregaFormasPagamento() override;
    void LerTotaisFormaPagamento() override;
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    void CarregaRelatoriosGerenciais() override;
    void LerTotaisRelatoriosGerenciais() override;
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    void CarregaComprovantesNaoFiscais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    bool ParamDescontoISSQN() override;

    // ---- readers
    QDateTime DataHora() override;
    bool HorarioVerao() override;
    QString NumCRO() override;
    QString NumCRZ() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCCF() override;
    QString NumCFD() override;
    QString NumCupom() override;
    QString NumCDC() override;
    QString NumNCN() override;
    QString NumGNFC() override;
    QString NumCFC() override;
    QString NumLoja() override;
    QString NumECF() override;
    QString SubModeloECF() override;
    QString NumSerie() override;
    QString NumVersao() override;
    QString NumSerieMFD() override;
    QString UsuarioAtual() override;
    QString CNPJ() override;
    QString IE() override;
    QString IM() override;
    QByteArray Cliche() override;
    QString PAF() override;
    QDateTime DataHoraSB() override;
    QDateTime DataMovimento() override;
    QDateTime DataHoraUltimaReducaoZ() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    double Subtotal() override;
    double TotalPago() override;
    int NumUltItem() override;
    double TotalTroco() override;
    double TotalAcrescimos() override;
    double TotalDescontos() override;
    double TotalCancelamentos() override;
    double TotalAcrescimosISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalCancelamentosISSQN() override;
    double TotalAcrescimosOPNF() override;
    double TotalDescontosOPNF() override;
    double TotalCancelamentosOPNF() override;
    double TotalSubstituicaoTributaria() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    QString NumCOOInicial() override;
    QString NumReducoesZRestantes() override;
    QString DadosUltimaReducaoZ() override;

    // ---- fiscal coupon and non-fiscal receipt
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
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                  bool ImprimeVinculado) override;
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    void CancelaNaoFiscal() override;
    // A whole receipt through the component; failures of the subtotal and the payment are
    // ignored, one of the item or the closing cancels it.
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto, const QByteArray& Obs,
                           int IndiceBMP) override;

    // ---- reports, readings and printer controls
    void AbreRelatorioGerencial(int Indice) override;
    // The text in chunks of at most 1190 bytes ("25|"), embedded commands (STX ... ETX) sent
    // as commands of their own.
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    // With a date and time, the printer's clock moved to it, within 300 s of its own.
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreGaveta() override;
    void CortaPapel(bool CorteParcial) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void CorrigeEstadoErro(bool Reducao) override;
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    bool ChequePronto() override { return true; }  // the printer asks for the cheque itself
    QByteArray LeituraCMC7() override;
    void IdentificaOperador(const QString& Nome) override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;

    // ---- fiscal memory and detail memory
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) override;
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada) override;
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos) override;
    // Files through CONVECF.DLL, which takes the port while the driver steps aside.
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
    // "Cod.: " + the code, and " - " + its text for the codes the library documents.
    static QString DescricaoErroDLL(int Codigo);

private:
    // The consumer's identification ("12"), at the opening (flag "0") or closing ("1").
    void IdentificaConsumidor(bool Fechamento);
    // STX "10|..." ETX: the embedded bar-code command.
    QByteArray MontaCodBarras(const QByteArray& Tipo, const QByteArray& Conteudo, int Tamanho);
    // A reading as text: the reply's data blocks, one line per line break.
    void LeituraSerial(const QByteArray& Comando, int TimeOutMinimo, QStringList& Linhas);

    // CONVECF.DLL
    void CarregaDLL();
    void AbrePortaDLL();
    // Runs Corpo with the library holding the port; the library's port closed and the
    // driver's activity restored whatever happens (a failed reactivation ignored with
    // IgnoraReativacao).
    void ComBiblioteca(const std::function<void()>& Corpo, bool IgnoraReativacao = false);
    void ConfereArquivo(const QString& Arquivo, const QString& Funcao);
    // The legal file of the memories: the MF image first for finMF (and, by dates, for
    // finTDM), then the reproduction of kind "3" (finTDM) or "2".
    void ReproduzMemoria(TZIVoECFFinalizaArqMFD Finalidade, const QByteArray& Primeiro, const QByteArray& Ultimo,
                         const QByteArray& NomeArquivo, bool PorData);
    // Copies the image the library stored under the program folder over Arquivo.
    void CopiaImagem(const QString& Guardado, const QString& Arquivo);
    struct TFuncoesConvecf;
    std::unique_ptr<TBibliotecaDinamica> fsConvecf;
    std::unique_ptr<TFuncoesConvecf> fsFuncoes;

    // The status byte (1 or 2) of a "34" reply; 0 when absent.
    static int ByteStatus(const QByteArray& Resposta, int Qual);
    // Characters De .. De + Tamanho - 1 (1-based) of a register's content.
    QByteArray Registro(const QString& Nome, int De, int Tamanho);
    QString TextoRegistro(const QString& Nome, int De, int Tamanho);
    // An amount in cents of a register, trimmed before the positions apply.
    double ValorRegistro(const QString& Nome, int De, int Tamanho);
    QDateTime DataHoraRegistro(const QString& Nome, int Dia, bool ComHora);
    double ValorDoTotalizador(const QString& Chave) const;

    quint8 fsSEQ = 42;
    QString fsVerProtocolo;
    std::unique_ptr<TZIVoECFSwedaCache> fsCache34;
    QByteArray fsRespostasComando;
    int fsFalhasRX = 0;
    bool fsPoucoPapel = false;
    QString fsSubModelo;
    QString fsApplicationPath;
    QByteArray fsTextoReducaoZ;  // the Z-reduction text of DadosUltimaReducaoZ
};
