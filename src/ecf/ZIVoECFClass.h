#pragma once

// The fiscal printer's driver base TZIVoECFClass. What drivers and the component
// share lives beside it: the enumerations and exceptions (ZIVoECFTipos.h), the rows
// and lists of the printer's tables (ZIVoECFRegistros.h), the consumer and the
// Redução Z data (ZIVoECFDadosRZ.h) and the coupon's footer (ZIVoECFRodape.h). A
// driver includes this header alone; it does not need the component's.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ZIVoECFDadosRZ.h"
#include "ZIVoECFRegistros.h"
#include "ZIVoECFRodape.h"
#include "ZIVoECFTipos.h"

class QObject;
class QWidget;
class TZIVoAAC;
class TZIVoDevice;
class TZIVoEAD;
class TZIVoECF;
class TZIVoECFClass;
class TZIVoECFConfigBarras;
class TZIVoECFFormMsg;

// The base of every fiscal printer driver: settings and state shared by all
// models, the printer's tables, the Redução Z data and the coupon's footer
// information, and every operation of the printer as a virtual method whose base
// gives a harmless value, composes other operations, or raises the "not
// implemented" error (EZIVoECFCMDInvalido). Model drivers override what their
// printer does, and apply their creation settings with AplicaConfigModelo.
//
// The owner is the TZIVoECF that creates the driver (whose device it shares) or the
// virtual printer component (no device). The steps the base runs "through the
// component" (table loads, the steps of a non-fiscal receipt, readings of the Z data)
// go through the owning component, so that its checks and events apply; a driver that
// is not its component's current one runs them itself.
class TZIVoECFClass {
public:
    // Raises EZIVoECFErro "Essa Classe deve ser instanciada por TZIVoECF" for any other owner.
    // With a TZIVoECF the device is reset to 9600 baud, 8N1, no handshake.
    explicit TZIVoECFClass(QObject* AOwner);
    virtual ~TZIVoECFClass();
    TZIVoECFClass(const TZIVoECFClass&) = delete;
    TZIVoECFClass& operator=(const TZIVoECFClass&) = delete;

    // The closing lines of the "not implemented" message (after its first two lines),
    // for every driver; empty by default.
    static QString RodapeErroNaoImplementado();
    static void SetRodapeErroNaoImplementado(const QString& Texto);

    // ---- settings
    bool Retentar() const { return fpRetentar; }
    void SetRetentar(bool Valor) { fpRetentar = Valor; }
    bool ControlePorta() const { return fpControlePorta; }
    void SetControlePorta(bool Valor) { fpControlePorta = Valor; }
    bool BloqueiaMouseTeclado() const { return fpBloqueiaMouseTeclado; }
    void SetBloqueiaMouseTeclado(bool Valor) { fpBloqueiaMouseTeclado = Valor; }
    bool ExibeMensagem() const { return fpExibeMensagem; }
    void SetExibeMensagem(bool Valor) { fpExibeMensagem = Valor; }
    int TempoInicioMsg() const { return fpTempoInicioMsg; }  // seconds
    void SetTempoInicioMsg(int Valor) { fpTempoInicioMsg = Valor; }
    int IntervaloAposComando() const { return fpIntervaloAposComando; }  // milliseconds
    void SetIntervaloAposComando(int Valor) { fpIntervaloAposComando = Valor; }
    QString MsgAguarde() const { return fpMsgAguarde; }
    void SetMsgAguarde(const QString& Valor) { fpMsgAguarde = Valor; }
    QString MsgTrabalhando() const { return fpMsgTrabalhando; }
    void SetMsgTrabalhando(const QString& Valor) { fpMsgTrabalhando = Valor; }
    QString MsgRelatorio() const { return fpMsgRelatorio; }
    void SetMsgRelatorio(const QString& Valor) { fpMsgRelatorio = Valor; }
    int PausaRelatorio() const { return fpPausaRelatorio; }  // seconds
    void SetPausaRelatorio(int Valor) { fpPausaRelatorio = Valor; }
    QString MsgPausaRelatorio() const { return fpMsgPausaRelatorio; }
    void SetMsgPausaRelatorio(const QString& Valor) { fpMsgPausaRelatorio = Valor; }
    int LinhasEntreCupons() const { return fpLinhasEntreCupons; }
    void SetLinhasEntreCupons(int Valor) { fpLinhasEntreCupons = Valor; }
    int MaxLinhasBuffer() const { return fpMaxLinhasBuffer; }
    void SetMaxLinhasBuffer(int Valor) { fpMaxLinhasBuffer = Valor; }
    int MsgPoucoPapel() const { return fpMsgPoucoPapel; }  // seconds between notices; negative: never
    void SetMsgPoucoPapel(int Valor) { fpMsgPoucoPapel = Valor; }
    bool DescricaoGrande() const { return fpDescricaoGrande; }
    void SetDescricaoGrande(bool Valor) { fpDescricaoGrande = Valor; }
    QString Operador() const { return fpOperador; }
    void SetOperador(const QString& Valor) { fpOperador = Valor; }
    quint16 PaginaDeCodigo() const { return fpPaginaDeCodigo; }  // 0: none (accents removed)
    void SetPaginaDeCodigo(quint16 Valor) { fpPaginaDeCodigo = Valor; }
    bool ArredondaPorQtd() const { return fpArredondaPorQtd; }
    void SetArredondaPorQtd(bool Valor) { fpArredondaPorQtd = Valor; }
    bool ArredondaItemMFD() const { return fpArredondaItemMFD; }
    void SetArredondaItemMFD(bool Valor) { fpArredondaItemMFD = Valor; }
    bool IgnorarErroSemPapel() const { return fpIgnorarErroSemPapel; }
    void SetIgnorarErroSemPapel(bool Valor) { fpIgnorarErroSemPapel = Valor; }
    bool IgnorarTagsFormatacao() const { return fpIgnorarTagsFormatacao; }
    void SetIgnorarTagsFormatacao(bool Valor) { fpIgnorarTagsFormatacao = Valor; }
    int DecimaisPreco() const { return fpDecimaisPreco; }
    int DecimaisQtd() const { return fpDecimaisQtd; }
    QString ArqLOG() const { return fpArqLOG; }  // empty: no file log
    void SetArqLOG(const QString& Valor) { fpArqLOG = Valor; }
    QByteArray ComandoLOG() const { return fpComandoLOG; }
    // The operation label the next command writes to the log; writing it also empties
    // ComandoEnviado and RespostaComando.
    void SetComandoLOG(const QByteArray& Valor);
    bool AguardaImpressao() const { return fpAguardaImpressao; }
    void SetAguardaImpressao(bool Valor) { fpAguardaImpressao = Valor; }
    bool FormMsgControla() const { return fpFormMsgControla; }
    void SetFormMsgControla(bool Valor) { fpFormMsgControla = Valor; }
    bool ModoPreVenda() const { return fpModoPreVenda; }
    void SetModoPreVenda(bool Valor) { fpModoPreVenda = Valor; }
    // Folder of the vendor libraries, trimmed, with a "\" added when not empty and
    // not ending in one.
    QString PathDLL() const;
    void SetPathDLL(const QString& Valor) { fpPathDLL = Valor; }
    // The device's time-out in seconds; 0 without a device.
    int TimeOut() const;
    void SetTimeOut(int Segundos);
    // Most retry questions one command asks (the on-line test, the reply wait and the
    // model's re-writing of a frame share them); past it the question answers no.
    int MaxRetentativas() const { return fpMaxRetentativas; }
    void SetMaxRetentativas(int Valor) { fpMaxRetentativas = Valor; }
    // Seconds after which a command's reply wait ends as a time-out, however often the
    // reply or the model moved its deadline (a driver's own longer time-out still applies).
    int TempoMaximoComando() const { return fpTempoMaximoComando; }
    void SetTempoMaximoComando(int Segundos) { fpTempoMaximoComando = Segundos; }

    // ---- events
    std::function<void(const QString& Mensagem)> OnMsgAguarde;
    TZIVoNotifyEvent OnAguardandoRespostaChange;
    TZIVoNotifyEvent OnMsgPoucoPapel;
    TZIVoNotifyEvent OnErrorSemPapel;
    std::function<void(TZIVoECFCHQEstado EstadoAtual, bool& Continuar)> OnChequeEstado;
    std::function<void(const QString& Mensagem, const QString& Situacao, bool& Result)> OnMsgRetentar;
    std::function<void(const QString& Linha, bool& Tratado)> OnGravarLog;

    // ---- state
    QObject* Owner() const { return fpOwner; }
    TZIVoDevice* Device() const { return fpDevice; }
    // Whether the device is a serial line, as the printers' drivers require: a serial
    // port, or the in-process port that plays one.
    bool PortaSerial() const;
    bool Ativo() const { return fpAtivo; }
    void SetAtivo(bool Valor);
    int Colunas() const { return fpColunas; }
    int NumMaxLinhasRodape() const { return fpNumMaxLinhasRodape; }
    QString RFDID() const { return fpRFDID; }
    bool AguardandoResposta() const { return fpAguardandoResposta; }
    QByteArray ComandoEnviado() const { return fpComandoEnviado; }
    QByteArray RespostaComando() const { return fpRespostaComando; }
    // Puts a reply back after other commands (the component keeps the X reading's reply for its caller).
    void SetRespostaComando(const QByteArray& Valor) { fpRespostaComando = Valor; }
    // Parsed reply fields a model may keep, as "name=value" lines.
    QStringList& RespostasComando() { return fpRespostasComando; }
    bool Termica() const { return fpTermica; }
    bool MFD() const { return fpMFD; }
    bool IdentificaConsumidorRodape() const { return fpIdentificaConsumidorRodape; }
    TZIVoECFDadosRZ* DadosReducaoZClass() const { return fpDadosReducaoZClass.get(); }
    TZIVoECFConsumidor* Consumidor() const { return fpConsumidor.get(); }
    TZIVoECFRodape* InfoRodapeCupom() const { return fpInfoRodapeCupom.get(); }

    // ---- read accessors of the printer (counters are texts as the printer answers them)
    virtual QString ModeloStr();
    virtual QDateTime DataHora();
    virtual QString NumCupom();
    virtual QString NumECF();
    virtual QString NumLoja();
    virtual QString NumSerie();
    virtual QString NumSerieMFD();
    virtual QString NumVersao();
    virtual double Subtotal();
    virtual double TotalPago();
    virtual QString NumReducoesZRestantes();
    virtual QString CNPJ();
    virtual QString IE();
    virtual QString IM();
    virtual QByteArray Cliche();
    virtual QString UsuarioAtual();
    virtual QDateTime DataHoraSB();
    virtual QString SubModeloECF();
    virtual QString PAF();
    virtual QDateTime DataMovimento();
    virtual QDateTime DataHoraUltimaReducaoZ();
    virtual double GrandeTotal();
    virtual QString NumCRO();
    virtual QString NumCCF();
    virtual QString NumGNF();
    virtual QString NumGRG();
    virtual QString NumCDC();
    virtual QString NumCFC();
    virtual QString NumGNFC();
    virtual QString NumCRZ();
    virtual QString NumCFD();
    virtual QString NumNCN();
    virtual QString NumCCDC();
    virtual double VendaBruta();
    virtual double TotalTroco();
    virtual double TotalAcrescimos();
    virtual double TotalCancelamentos();
    virtual double TotalCancelamentosEmAberto();
    virtual double TotalDescontos();
    virtual double TotalSubstituicaoTributaria();
    virtual double TotalNaoTributado();
    virtual double TotalIsencao();
    virtual double TotalNaoFiscal();
    virtual double TotalAcrescimosISSQN();
    virtual double TotalCancelamentosISSQN();
    virtual double TotalCancelamentosEmAbertoISSQN();
    virtual double TotalDescontosISSQN();
    virtual double TotalIsencaoISSQN();
    virtual double TotalNaoTributadoISSQN();
    virtual double TotalSubstituicaoTributariaISSQN();
    virtual double TotalAcrescimosOPNF();
    virtual double TotalCancelamentosOPNF();
    virtual double TotalDescontosOPNF();
    virtual QString NumCOOInicial();
    virtual int NumUltItem();
    virtual QString DadosUltimaReducaoZ();
    // The data of the Z of counter CRZ as the printer's fiscal memory keeps it, in
    // DadosReducaoZClass and as its text. The base knows only the last Z (through
    // DadosUltimaReducaoZ); an earlier one raises EZIVoECFCMDInvalido.
    virtual QString DadosReducaoZCRZ(int CRZ);
    // Fills DadosReducaoZClass from the component's readings and returns its text.
    virtual QString DadosReducaoZ();
    virtual TZIVoECFEstado Estado();
    virtual bool GavetaAberta();
    virtual bool PoucoPapel();
    virtual bool HorarioVerao();
    virtual bool Arredonda();
    virtual bool ChequePronto();
    virtual bool ParamDescontoISSQN();
    virtual TZIVoECFTipoDocumento TipoUltimoDocumento();
    // The payments of the last coupon (payment-method index, amount; the change given as
    // a negative amount), when the model keeps them once the coupon is closed; none
    // (the default) when it cannot tell.
    virtual std::optional<QList<std::pair<QString, double>>> PagamentosUltimoCupom();
    // Whether VendeItem takes a surcharge on the item (true: the base's); a model that
    // refuses one answers false, so its caller charges the item otherwise.
    virtual bool PermiteAcrescimoItem() const { return true; }
    virtual void SetDecimaisPreco(int Valor);
    virtual void SetDecimaisQtd(int Valor);

    // ---- operations
    // One command framed in the model's protocol, written and its reply read.
    virtual QByteArray EnviaComando_ECF(const QByteArray& cmd);
    // Waits for a complete reply into RespostaComando (inside the wait window when the user
    // sees the wait); a reply that did not come in time raises EZIVoECFTimeOut.
    virtual void LerResposta();
    // Writes a frame (the port opened first when closed); true without a device. A failing
    // write asks whether to retry: yes answers false (the model writes again), no raises
    // EZIVoECFSemResposta.
    virtual bool TransmitirComando(const QByteArray& cmd);
    // Whether Retorno holds a complete reply; may trim it or move the deadline.
    virtual bool VerificaFimLeitura(QByteArray& Retorno, QDateTime& TempoLimite);
    // Whether the printer has finished printing; base: EmLinha(1).
    virtual bool VerificaFimImpressao(QDateTime& TempoLimite);
    // Waits until the printer is on line, asking whether to retry while it is not;
    // raises EZIVoECFSemResposta when it stays off line.
    virtual void VerificarEmLinha(int TimeOut);
    // Opens the port (the activation banner to the log first): Estado estDesconhecido, Ativo.
    virtual void Ativar();
    // Not waiting any more, Estado estNaoInicializada, the port closed, not Ativo.
    virtual void Desativar();

    // Tables. Carrega... replace the list by a new empty one (a model then adds the rows it
    // reads); the properties below load a table through the component when its list does
    // not exist yet. Searches return null when nothing matches, the first match otherwise.
    virtual void CarregaAliquotas();
    virtual void LerTotaisAliquota();
    virtual TZIVoECFAliquota* AchaICMSAliquota(double Aliquota, QChar Tipo);
    // Rate given as the program's text ("18", "18,5S", "T01", "F1", "SN2" ...): rewritten to the
    // printer's code; the rate row, or null for non-taxed totalisers. Raises
    // EZIVoECFCMDInvalido "Aliquota inválida: ..." or "Aliquota não encontrada: ...".
    virtual TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS);
    virtual TZIVoECFAliquota* AchaICMSIndice(const QString& Indice);  // ignoring case
    virtual void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao);
    // F1, I1, N1 ('T'), and FS1, IS1, NS1 ('S') on a printer with detail memory.
    virtual void CarregaTotalizadoresNaoTributados();
    // Totals of F1, I1, N1, FS1, IS1, NS1 from the totals readers.
    virtual void LerTotaisTotalizadoresNaoTributados();
    virtual TZIVoECFTotalizadorNaoTributado* AchaTotalizadorNaoTributadoIndice(const QString& Indice);  // ignoring case
    virtual void CarregaFormasPagamento();
    virtual void LerTotaisFormaPagamento();
    virtual TZIVoECFFormaPagamento* AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                                     bool IgnorarAcentos);
    virtual TZIVoECFFormaPagamento* AchaFPGIndice(const QString& Indice);  // exact
    virtual void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao);
    virtual void CarregaRelatoriosGerenciais();
    virtual void LerTotaisRelatoriosGerenciais();
    virtual TZIVoECFRelatorioGerencial* AchaRGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase);
    virtual TZIVoECFRelatorioGerencial* AchaRGIndice(const QString& Indice);  // exact
    virtual void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao);
    virtual void CarregaComprovantesNaoFiscais();
    virtual void LerTotaisComprovanteNaoFiscal();
    virtual TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase);
    virtual TZIVoECFComprovanteNaoFiscal* AchaCNFIndice(const QString& Indice);  // exact
    virtual TZIVoECFComprovanteNaoFiscal* AchaCNFFormaPagamento(const QString& CodFPG);  // exact
    virtual void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao);
    virtual void CarregaUnidadesMedida();
    virtual TZIVoECFUnidadeMedida* AchaUMDDescricao(const QString& Descricao);  // trimmed, upper case
    virtual TZIVoECFUnidadeMedida* AchaUMDIndice(const QString& Indice);      // exact
    virtual void ProgramaUnidadeMedida(QByteArray& Descricao);

    // The device's on-line test; true without a device.
    virtual bool EmLinha(int lTimeOut);
    virtual void AbreCupom();
    virtual void AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                                     const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                                     const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                                     const QString& PassageiroRG, const QString& PassageiroNome,
                                     const QString& PassageiroEnd);
    virtual void LegendaInmetroProximoItem();
    virtual void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                           double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                           const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento);
    virtual void VendeItemEx(
        const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd, double ValorUnitario,
        double ValorDescontoAcrescimo, const QString& Unidade, const QString& TipoDescontoAcrescimo,
        const QString& DescontoAcrescimo, int CodDepartamento, const QString& EAN13, int CasasDecimaisQtde,
        int CasasDecimaisValor, QChar ArredondaTrunca, const QString& NCM, const QString& CFOP,
        const QString& InformacaoAdicional, double TotalDosTributos, int OrigemProduto, const QString& CST_ICMS,
        int ModalidadeBCICMS, double PercentualReducaoBCICMS, const QString& CSOSN, double ValorBaseCalculoSN,
        double ValorICMSRetidoSN, double AliquotaCalculoCreditoSN, double ValorCreditoICMSSN,
        const QString& ItemListaServico, const QString& CodigoISS, const QString& NaturezaOperacaoISS,
        int IndicadorIncentivoFiscalISS, const QString& CodigoIBGE, int ModalidadeBCICMSST,
        double PercentualMargemICMSST, double PercentualReducaoBCICMSST, double ValorReducaoBCICMSST,
        double AliquotaICMSST, double ValorICMSST, double ValorICMSDesonerado, int MotivoDesoneracaoICMS,
        const QString& CST_PIS, double BaseCalculoPIS, double AliquotaPIS, double ValorPIS, double QuantidadeVendidaPIS,
        double ValorAliquotaPIS, const QString& CST_COFINS, double BaseCalculoCOFINS, double AliquotaCOFINS,
        double ValorCOFINS, double QuantidadeVendidaCOFINS, double ValorAliquotaCOFINS, const QString& CEST);
    virtual void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                               const QString& TipoDescontoAcrescimo, int NumItem);
    virtual void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape);
    virtual void CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto);
    virtual void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                 bool ImprimeVinculado, int CodMeioPagamento);
    virtual void EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar,
                                  double Valor, const QByteArray& Observacao);
    virtual void FechaCupom(const QByteArray& Observacao, int IndiceBMP);
    virtual void CancelaCupom(int NumCOOCancelar);  // 0: the last coupon
    virtual void CancelaItemVendido(int NumItem);
    virtual void CancelaItemVendidoParcial(int NumItem, double Quantidade);
    virtual void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto);
    // One whole non-fiscal receipt through the component; a failing step after the opening
    // cancels the receipt (ignoring that failure) and raises its error again.
    virtual void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                   const QByteArray& Obs, int IndiceBMP);
    virtual void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco);
    virtual void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs);
    virtual void SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape);
    virtual void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                          bool ImprimeVinculado);
    virtual void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP);
    virtual void CancelaNaoFiscal();
    virtual void CancelaItemNaoFiscal(int AItem);
    // A withdrawal as a complete non-fiscal receipt of the kind and payment method named.
    virtual void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                         int IndiceBMP);
    virtual void Suprimento(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                            const QString& DescricaoFPG, int IndiceBMP);
    virtual int EstornaCCD(bool Todos);
    virtual void AbreGaveta();
    virtual void LeituraX();
    virtual void LeituraXSerial(QStringList& Linhas);
    virtual void ReducaoZ(const QDateTime& DataHora);
    virtual void AbreRelatorioGerencial(int Indice);
    virtual void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP);
    virtual void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                    const QString& CodComprovanteNaoFiscal, double Valor);
    virtual void LinhaCupomVinculado(const QByteArray& Linha);
    virtual void SegundaViaVinculado();
    virtual void ReimpressaoVinculado();
    virtual void FechaRelatorio();
    // NumLinhas line feeds (0: LinhasEntreCupons) as one report line.
    virtual void PulaLinhas(int NumLinhas);
    // Three line feeds as one report line.
    virtual void CortaPapel(bool CorteParcial);
    // The copies loops of a management report and of a linked receipt: for each copy the
    // text shown (MsgRelatorio), the whole report through the component, and between two
    // copies a feed, a cut and PausarEntreVias; at the end the document closed through the
    // component. With Vias 0 nothing is printed and the document is still closed.
    virtual void ImprimirViasRelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice);
    virtual void ImprimirViasCupomVinculado(const QStringList& Relatorio, int Vias);
    virtual void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                               const QDateTime& Data, const QString& Observacao);
    virtual void CancelaImpressaoCheque();
    virtual QByteArray LeituraCMC7();
    virtual void MudaHorarioVerao();
    virtual void MudaHorarioVerao(bool EHorarioVerao);
    virtual void MudaArredondamento(bool Arredondar);
    // Through the component: closes an open report (failure ignored), reloads rates,
    // payment methods and non-fiscal receipt kinds.
    virtual void PreparaTEF();
    // Brings the printer back to estLivre (see the .cpp).
    virtual void CorrigeEstadoErro(bool Reducao);
    virtual void ImpactoAgulhas(int NivelForca);
    virtual void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada);
    virtual void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada);
    virtual void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                            QStringList& Linhas, bool Simplificada);
    virtual void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                            bool Simplificada);
    virtual void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                  TZIVoECFTipoDocumentoSet Documentos);
    virtual void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                  TZIVoECFTipoDocumentoSet Documentos);
    virtual void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos);
    virtual void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                                TZIVoECFTipoDocumentoSet Documentos);
    virtual void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                const QByteArray& NomeArquivo, TZIVoECFTipoDocumentoSet Documentos,
                                TZIVoECFFinalizaArqMFD Finalidade);
    virtual void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                                TZIVoECFTipoDocumentoSet Documentos, TZIVoECFFinalizaArqMFD Finalidade,
                                TZIVoECFTipoContador TipoContador);
    virtual void ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo);
    virtual void ArquivoMFD_Binario_DLL(TZIVoECFTipoDownloadMFD Tipo, const QByteArray& NomeArquivo,
                                        const QByteArray& StrInicial, const QByteArray& StrFinal);
    // One CAT 52 file per day from DataInicial (at least one) while the day is not after DataFinal.
    virtual void PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                  const QString& DirArquivos, const QString& NumeroSerie);
    virtual void IdentificaOperador(const QString& Nome);
    virtual void IdentificaPAF(const QString& NomeVersao, const QString& MD5);
    virtual QByteArray RetornaInfoECF(const QString& Registrador);
    // True in estLivre; raises EZIVoECFCMDInvalido with the message of any other state.
    virtual bool TestaPodeAbrirCupom();
    virtual bool DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta);
    virtual void ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo,
                                            TZIVoAlinhamento AAlinhamento);
    // Text to the printer's bytes: with a PaginaDeCodigo, reduced to Windows-1252 and then
    // converted to that page; without, accents removed and taken in Windows-1252.
    virtual QByteArray CodificarPaginaDeCodigoECF(const QString& ATexto);
    // The printer's bytes to text, through Windows-1252.
    virtual QString DecodificarPaginaDeCodigoECF(const QByteArray& ATexto);
    // The printer's control bytes of a plain formatting tag; empty in the base (every known
    // plain tag then vanishes from the text).
    virtual QByteArray TraduzirTag(const QByteArray& ATag);
    // A block: TraduzirTag of the tag lower-cased, the content, TraduzirTag of its closing
    // tag ("</" and the tag without its "<").
    virtual QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo);
    // Whether ATexto holds one of the bar-code tags as written (letter case significant).
    virtual bool PossuiTagCodBarra(const QString& ATexto);

    // ---- printing in copies
    // A management report of kind Indice in Vias copies: any open report closed through the
    // component (failure ignored), the report opened through the component (the wait text
    // meanwhile "Abrindo Relatório Gerencial, aguarde %d seg"), then the copies loop with
    // Retentar off, inside the wait window when ExibeMensagem (an error there arrives as
    // EZIVoECFErro with its message). Retentar and FormMsgControla are restored in every
    // case; a failure inside the loop leaves the document open.
    void RelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice);
    // A linked receipt of a payment in Vias copies: opened through the component, then as
    // RelatorioGerencial.
    void CupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                        double Valor, const QStringList& Relatorio, int Vias);
    // The bar-code settings of the component this driver works for; null without one.
    TZIVoECFConfigBarras* ConfigBarras() const;

    // ---- tables, loaded through the component on first use (null only when a load made no list)
    TZIVoECFAliquotas* Aliquotas();
    TZIVoECFTotalizadoresNaoTributados* TotalizadoresNaoTributados();
    TZIVoECFFormasPagamento* FormasPagamento();
    TZIVoECFRelatoriosGerenciais* RelatoriosGerenciais();
    TZIVoECFComprovantesNaoFiscais* ComprovantesNaoFiscais();
    TZIVoECFUnidadesMedida* UnidadesMedida();

    // Sum of the totals of the totaliser family Indice ("F" sums F1, F2 ..., not FS1),
    // rounded to 2 decimals half to even.
    double SomaTotalizadorNaoTributadoIndice(const QString& Indice);

    // ---- the command loop
    // One command's round trip: the port opened when closed, ComandoLOG logged, the
    // printer checked on line, the model's EnviaComando_ECF run with AguardandoResposta
    // set, the reply logged, the port closed with ControlePorta. A failure is logged in
    // an error block and raised again unchanged; ComandoLOG is cleared in every case.
    // Raises EZIVoECFNaoInicializado on a closed port and EZIVoECFOcupado while another
    // command waits for its reply.
    QByteArray EnviaComando(const QByteArray& cmd);
    // The same with TimeOut raised to at least lTimeOut for this command.
    QByteArray EnviaComando(const QByteArray& cmd, int lTimeOut);
    // The same with TimeOut and TempoInicioMsg raised to at least the arguments.
    QByteArray EnviaComando(const QByteArray& cmd, int lTimeOut, int lTempoInicioMsg);

    // Writes one entry of the command log: with Traduz the bytes made readable ("[STX]",
    // "[233]"); then OnGravarLog, which may take it, else the line "-- dd/mm hh:nn:ss:zzz "
    // + entry + CR LF appended to ArqLOG (a failure to write is ignored).
    void GravaLog(const QByteArray& AString, bool Traduz = false);
    // The bytes as the log shows them: control bytes by name, 32 to 126 as they are, every
    // other byte as its decimal value in brackets.
    static QByteArray TraduzLog(const QByteArray& Bytes);

    // Runs AProcedure inside the wait window: frameless, on top, shown modally when
    // BloqueiaMouseTeclado (the procedure then starts from a 3 ms timer), swallowing
    // every key but TeclaParaFechar (a key code as Windows numbers them: 13 Enter,
    // 'A' for a and A; 0: none), which makes the state fmsAbortado. An error inside comes
    // back as EZIVoECFErro with its message once the window has closed. A call while a
    // window exists raises EZIVoECFErro "Erro. Chamada recurssiva de FormMsgDoProcedure".
    bool FormMsgDoProcedure(const std::function<void()>& AProcedure, quint16 TeclaParaFechar);
    // Reports Texto by OnMsgAguarde and shows it in the wait window when there is one.
    void FormMsgPinta(const QString& Texto);
    TZIVoFormMsgEstado FormMsgEstado() const { return fpFormMsgEstado; }
    // The wait window while FormMsgDoProcedure runs; else null.
    QWidget* FormMsg() const;
    // There is no system-wide input blocking here: the state is remembered and, with
    // LimparTeclado, the key events queued in the application are dropped.
    void BloquearMouseTeclado(bool Bloqueia, bool LimparTeclado);
    bool MouseTecladoBloqueado() const { return fpMouseTecladoBloqueado; }

    // ---- support the model drivers call
    // Low-paper notice at most once every MsgPoucoPapel seconds: OnMsgPoucoPapel, else an
    // error box with Mensagem ("Detectado pouco papel" when empty).
    void AvisarPoucoPapel(const QString& Mensagem = QString());
    // Paper end: nothing with IgnorarErroSemPapel, else OnErrorSemPapel, else EZIVoECFSemPapel.
    void AvisarSemPapel();
    void AvisarEstadoCheque(TZIVoECFCHQEstado EstadoAtual, bool& Continuar);
    // The retry question: OnMsgRetentar when assigned, else with Retentar a Yes/No box of
    // Mensagem and "Deseja tentar novamente ?", else no. Input is unblocked meanwhile.
    // Within a command, past MaxRetentativas questions it answers no without asking.
    bool PerguntarRetentar(const QString& Mensagem, const QString& Situacao);
    // First step of every Z-data reader: the Z data cleared, the printer's clock and
    // identification copied in from the component.
    void PrepararDadosReducaoZ();
    // The pause between two copies (Via: the copy just printed): up to PausaRelatorio
    // seconds, showing MsgPausaRelatorio with Via and the seconds left (whole seconds,
    // rounded up: 5 down to 1) whenever they change, sleeping about 50 ms a turn; Enter in the wait window ends it early. Every
    // pause starts in fmsProcessando, with or without a wait window; afterwards the
    // window's closing key is cleared and its state is fmsProcessando again.
    void PausarEntreVias(int Via);
    // Text one line per command: empty Linhas are one line of Colunas blanks; the text's
    // lines, longer ones cut at Colunas, each sent as Comando and the line filled with
    // blanks to Colunas, with a time-out of at least 6 s; 100 ms pause after each on a
    // printer that is not thermal, then EmLinha(1), its failure ignored.
    void ImprimirLinhaALinha(const QByteArray& Linhas, const QByteArray& Comando);

protected:
    // A withdrawal or top-up kept out of the payment methods: a non-fiscal receipt of the
    // kind DescricaoCNF (found exactly, ignoring case; none raises "Não existe nenhum
    // Comprovante Não Fiscal cadastrado como: ...") opened, its item of Valor registered,
    // then closed by Fecha with no payment. A failure after the opening cancels the
    // receipt (a failure of that ignored) and passes on.
    void NaoFiscalSemPagamento(double Valor, const QString& DescricaoCNF, const std::function<void()>& Fecha);
    // Raises EZIVoECFCMDInvalido "Procedure: <Operacao> \r\n não implementada para a Impressora: <ModeloStr>".
    [[noreturn]] void ErroNaoImplementado(const QString& Operacao);
    // Applies the creation settings of a model (model name, RFD identifier, handshake,
    // speed, columns, detail memory, decimals); model drivers call it in their constructor.
    void AplicaConfigModelo(TZIVoECFModelo Modelo);
    // The component this driver works for when it is that component's current driver; else null.
    TZIVoECF* ComponenteAtual() const;
    // The port of a driver its component does not own (the virtual printer's takes the
    // device of the fiscal printer component it is linked to; none when unlinked).
    void SetDevice(TZIVoDevice* Valor) { fpDevice = Valor; }
    void SetAguardandoResposta(bool Valor);
    // When the last low-paper notice was given (invalid: never).
    QDateTime UltimoAvisoPoucoPapel() const { return fpUltimoAvisoPoucoPapel; }
    void ReiniciaAvisoPoucoPapel() { fpUltimoAvisoPoucoPapel = QDateTime(); }  // the next notice shows at once

    // The steps of a complete non-fiscal receipt, each run through the component, and what a
    // failing step does: its error is raised as is, swallowed, or the receipt is cancelled
    // (that failure ignored) and the error raised again. PagamentoCupom and FechaCupom are
    // the coupon's payment and closing, for printers that take the receipt as a coupon.
    enum class TPassoNaoFiscal { Abre, RegistraItem, Subtotaliza, Pagamento, Fecha, PagamentoCupom, FechaCupom };
    enum class TFalhaPasso { Propaga, Ignora, Cancela };
    struct TRegraPassoNaoFiscal {
        TPassoNaoFiscal Passo;
        TFalhaPasso SeFalhar;
    };
    void NaoFiscalPorPassos(std::initializer_list<TRegraPassoNaoFiscal> Passos, const QString& CodCNF, double Valor,
                            const QString& CodFormaPagto, const QByteArray& Obs, int IndiceBMP);
    // The usual steps where failures of the subtotal and the payment are ignored and one of the
    // item or the closing cancels the receipt (a failed opening is raised as is).
    // Copies of a management report sent line by line (each cut to Colunas) through the
    // component: per copy the text MsgVia formatted with the document's name and the copy
    // number; between copies a feed and a cut, and PausarEntreVias only when Pausa; then
    // MsgFechando and the report closed through the component.
    void ImprimirViasRelatorioPorLinha(const QStringList& Relatorio, int Vias, const QString& MsgVia, bool Pausa,
                                       const QString& MsgFechando);
    void NaoFiscalIgnorandoSubtotalEPagamento(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                              const QByteArray& Obs, int IndiceBMP);

    // State the model drivers keep.
    TZIVoECFEstado fpEstado = estNaoInicializada;
    bool fpAtivo = false;
    QString fpModeloStr;
    QString fpRFDID;
    int fpColunas = 48;
    int fpNumMaxLinhasRodape = 8;
    bool fpTermica = false;
    bool fpMFD = false;
    bool fpIdentificaConsumidorRodape = false;
    QByteArray fpComandoEnviado;
    QByteArray fpRespostaComando;
    QStringList fpRespostasComando;
    int fpDecimaisPreco = 3;
    int fpDecimaisQtd = 3;

    std::unique_ptr<TZIVoECFAliquotas> fpAliquotas;
    std::unique_ptr<TZIVoECFTotalizadoresNaoTributados> fpTotalizadoresNaoTributados;
    std::unique_ptr<TZIVoECFFormasPagamento> fpFormasPagamento;
    std::unique_ptr<TZIVoECFRelatoriosGerenciais> fpRelatoriosGerenciais;
    std::unique_ptr<TZIVoECFComprovantesNaoFiscais> fpComprovantesNaoFiscais;
    std::unique_ptr<TZIVoECFUnidadesMedida> fpUnidadesMedida;

private:
    QObject* fpOwner = nullptr;
    TZIVoDevice* fpDevice = nullptr;

    bool fpRetentar = true;
    bool fpControlePorta = false;
    bool fpBloqueiaMouseTeclado = true;
    bool fpExibeMensagem = true;
    int fpTempoInicioMsg = 3;
    int fpIntervaloAposComando = 100;
    QString fpMsgAguarde;
    QString fpMsgTrabalhando;
    QString fpMsgRelatorio;
    int fpPausaRelatorio = 5;
    QString fpMsgPausaRelatorio;
    int fpLinhasEntreCupons = 7;
    int fpMaxLinhasBuffer = 0;
    int fpMsgPoucoPapel = 30;
    bool fpDescricaoGrande = false;
    QString fpOperador;
    quint16 fpPaginaDeCodigo = 0;
    bool fpArredondaPorQtd = false;
    bool fpArredondaItemMFD = false;
    bool fpIgnorarErroSemPapel = false;
    bool fpIgnorarTagsFormatacao = false;
    QString fpArqLOG;
    QByteArray fpComandoLOG;
    bool fpAguardaImpressao = false;
    bool fpFormMsgControla = true;
    bool fpModoPreVenda = false;
    QString fpPathDLL;
    bool fpAguardandoResposta = false;
    QDateTime fpUltimoAvisoPoucoPapel;

    // printing in copies
    void ImprimirViasComoComponente(const std::function<void()>& Loop);
    void ImprimirViasDocumento(const QString& Documento, const QStringList& Relatorio, int Vias,
                               const std::function<void(const QByteArray& Texto)>& Imprime);

    // the command loop
    void AguardarResposta();
    void EsperaResposta();
    void FormMsgExecutaProcedure();
    void AtivaPortaDoComando();
    bool ProcessaMensagens() const;
    int fpMaxRetentativas = 20;
    int fpTempoMaximoComando = 10800;
    qsizetype fpBytesLidos = 0;      // reply length when the deadline was last moved
    bool fpEmComando = false;        // between the busy check and the end of a command
    int fpPerguntasRetentar = 0;     // retry questions of the current command
    QDateTime fpInicioComando;       // when the current command passed its checks
    bool fpMouseTecladoBloqueado = false;
    TZIVoECFFormMsg* fpFormMsg = nullptr;
    TZIVoFormMsgEstado fpFormMsgEstado = fmsNenhum;
    std::function<void()> fpFormMsgProcedure;
    quint16 fpFormMsgTeclaParaFechar = 0;
    bool fpFormMsgTemErro = false;
    QString fpFormMsgErro;

    std::unique_ptr<TZIVoECFDadosRZ> fpDadosReducaoZClass;
    std::unique_ptr<TZIVoECFConsumidor> fpConsumidor;
    std::unique_ptr<TZIVoECFRodape> fpInfoRodapeCupom;
};
