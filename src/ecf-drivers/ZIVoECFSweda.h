#pragma once

// The driver of the older Sweda fiscal printers (7000 and 9000 families and the ST
// models): text commands framed as ESC "." command "}", replies ".+" (done) or ".-"
// (refused), the protocol generation detected from the model letter and firmware.

#include "ZIVoECFClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TBibliotecaDinamica;

// Protocol generations, oldest first (comparisons follow this order).
enum TZIVoECFSwedaVersao { swdNenhum, swdA, swdB, swdC, swdD, swdST };

class TZIVoECFSweda : public TZIVoECFClass {
public:
    explicit TZIVoECFSweda(QObject* AOwner);
    ~TZIVoECFSweda() override;

    // The generation, detected on first read after each activation.
    TZIVoECFSwedaVersao VersaoSweda();
    // The model letter read from the printer (blank: not read yet).
    QChar ModeloSweda() const { return fsModeloSweda; }

    // ---- readers
    QDateTime DataHora() override;
    QString NumCupom() override;
    QString NumECF() override;
    QString NumSerie() override;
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
    QString SubModeloECF() override { return fsSubModeloECF; }
    QDateTime DataMovimento() override;
    double GrandeTotal() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCRZ() override;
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
    QString NumCOOInicial() override;
    int NumUltItem() override;
    TZIVoECFEstado Estado() override;
    bool GavetaAberta() override;
    bool PoucoPapel() override;
    bool HorarioVerao() override;
    bool Arredonda() override { return fsArredonda; }
    // VendeItem refuses a surcharge on the item.
    bool PermiteAcrescimoItem() const override { return false; }
    bool ChequePronto() override;

    // ---- the exchange
    QByteArray EnviaComando_ECF(const QByteArray& cmd) override;
    bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite) override;
    bool VerificaFimImpressao(QDateTime& TempoLimite) override;
    void Ativar() override;
    // The frame of a command text: ESC "." text "}".
    static QByteArray MontaComando(const QByteArray& cmd);

    // ---- tables
    void CarregaAliquotas() override;
    void LerTotaisAliquota() override;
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
    TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata,
                                                   bool IgnorarCase) override;

    // ---- fiscal coupon and non-fiscal receipt
    void AbreCupom() override;
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento) override;
    // A discount on the last item sold: an amount ("$") or a percentage ("%") of that item's
    // total; a surcharge is refused as on VendeItem.
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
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

    // ---- reports, linked receipts and other documents
    void AbreRelatorioGerencial(int Indice) override;
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void FechaRelatorio() override;
    void LeituraX() override;
    void LeituraXSerial(QStringList& Linhas) override;
    void ReducaoZ(const QDateTime& DataHora) override;
    void AbreGaveta() override;
    void PulaLinhas(int NumLinhas) override;
    void CortaPapel(bool CorteParcial) override;
    void MudaHorarioVerao() override;
    void MudaHorarioVerao(bool EHorarioVerao) override;
    void CorrigeEstadoErro(bool Reducao) override;
    // Prints a cheque on the printer's cheque station, then waits for its removal (asking the
    // operator to take it out when it stays).
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao) override;
    void CancelaImpressaoCheque() override;
    // Below generation C the printer starts each further copy of a linked receipt itself.
    // Line by line through the component; below generation C without pauses between copies.
    void ImprimirViasRelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice) override;
    void ImprimirViasCupomVinculado(const QStringList& Relatorio, int Vias) override;
    QByteArray LeituraCMC7() override;
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;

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
    // Files through CONVECF.DLL (with Swmfd.dll beside it), which takes the port while the
    // driver steps aside.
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

    // Waits until Estado is one of Estados, at most TempoMs milliseconds; never raises.
    void AguardarEstado(const QSet<TZIVoECFEstado>& Estados, int TempoMs);
    // Sends a report command whose text comes back in blocks ("++" asks for the next,
    // ".]}" ends the last) and gives its lines.
    void LerRelatorioSerial(const QByteArray& Comando, QStringList& Linhas);

private:
    void LimparBufferSerial(const QString& Origem);
    void LinhaControle(bool Valor);  // DTR or RTS by the handshake
    QByteArray Envia(const QByteArray& cmd);
    // A register ("27x") or table ("29x") reply, empty when it does not begin with Prefixo.
    QByteArray Consulta(const QByteArray& cmd, const char* Prefixo);
    // The concatenated text of table replies (start, length); each joins only while every
    // earlier one began with Prefixo.
    struct TParte {
        const char* Cmd;
        int Inicio;
        int Tamanho;
    };
    QByteArray Concatena(std::initializer_list<TParte> Partes, const char* Prefixo);
    int PosicaoLetra();  // the document letter in the "28" reply: 7 or 10
    // A counter of the register replies, tried up to three times.
    QString ContadorRetentado(bool Mfd, int PosMfd, int PosSemMfd, int LenMfd, int LenSemMfd, int Digitos);
    QDateTime DataDeCampos(const QByteArray& Dia, const QByteArray& Mes, const QByteArray& Ano,
                           const QByteArray& Hora, const QByteArray& Minuto) const;
    static double Centavos(const QByteArray& Digitos);
    double ValorRegistro(const QByteArray& cmd, int Pos, int Len);
    QString Proprietario(int Campo);  // 0 CNPJ, 1 IE, 2 IM, 3 user
    // The item discount command: the percentage shown (below generation D) and the amount.
    QByteArray ComandoDesconto(double Percentual, double Valor);

    QChar fsModeloSweda = u' ';
    TZIVoECFSwedaVersao fsVersaoSweda = swdNenhum;
    QString fsNumVersao;
    QString fsSubModeloECF;
    QString fsNumECF;
    QString fsNumCRO;
    bool fsArredonda = false;
    QByteArray fsOldSeq;
    double fsTotalPago = -1;
    int fsVinculado = 0;
    QByteArray fsCMDVinculado;
    bool fsEmVinculado = false;
    QDateTime fsEsperaMinima;  // invalid: no minimum

    // ---- CONVECF.DLL
    QString PastaDLL() const;  // PathDLL, or the program folder when it is empty
    void CarregarFuncoesDLL();
    void AbrirPortaDLL();
    // Runs Corpo with the library holding the port, giving it back (the driver reactivated
    // when it was active) whatever happens.
    void ComBiblioteca(const std::function<void()>& Corpo, bool IgnoraReativacao = false);
    void MemoriaFiscalDLL(const QByteArray& Primeiro, const QByteArray& Ultimo, const QByteArray& NomeArquivo);
    void EspelhoDLL(const QByteArray& Tipo, const QByteArray& Primeiro, const QByteArray& Ultimo,
                    const QByteArray& NomeArquivo);
    struct TFuncoesConvecf;
    std::unique_ptr<TBibliotecaDinamica> fsConvecf;
    std::unique_ptr<TFuncoesConvecf> fsFuncoes;
    double fsTotalUltimoItem = -1;  // total of the last item sold in the open coupon; -1: none
};
