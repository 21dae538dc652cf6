#pragma once

// The fiscal printer component TZIVoECF: the one object through which the program
// drives the fiscal printer. It owns the port (device), the formatting-tag engine and
// one driver, chosen by Modelo, and adds what is the same for every printer: argument
// checks, the operation label of the command log, the events around each operation and
// the links to the side components. Almost every setting lives in the driver (or the
// device); the component's properties read and write it there.

#include "ZIVoECFClass.h"
#include "ZIVoECFConfigBarras.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <memory>
#include <optional>

class TZIVoTagProcessor;
class TZIVoRFD;

// An error event of an operation: a handler that sets Tratado (which comes in false)
// makes the operation go on as if the driver had succeeded.
using TZIVoECFEventoOnError = std::function<void(bool& Tratado)>;
using TZIVoECFOnChangeEstado = std::function<void(TZIVoECFEstado EstadoAnterior, TZIVoECFEstado EstadoAtual)>;

// The frame of one operation of the component, run by TZIVoECF::ExecutaOperacao once
// the operation has normalised and checked its arguments:
//   1. the label Rotulo becomes the pending ComandoLOG;
//   2. with Verifica, the side checks (the auxiliary file's reload check, the RFD's
//      parameter check, and with AbreDocumento the serial-number cache emptied and the
//      grand-total check);
//   3. Antes (the before event);
//   4. Driver, under OnErro: when the driver raises and OnErro is assigned, it gets
//      Tratado false; when Tratado stays false (or there is no handler) the error reaches
//      the caller and nothing below runs, when it is set the operation goes on;
//   5. with AtualizaGT the grand total is updated;
//   6. Espelho, only while the receipt mirror is in use;
//   7. RFD, only while a linked RFD is active;
//   8. Depois (the after event).
// Empty steps are skipped.
struct TZIVoECFOperacao {
    QByteArray Rotulo;
    bool Verifica = true;
    bool AbreDocumento = false;
    std::function<void()> Antes;
    std::function<void()> Driver;
    TZIVoECFEventoOnError OnErro;
    bool AtualizaGT = false;
    std::function<void()> Espelho;
    std::function<void()> RFD;
    std::function<void()> Depois;
};

class TZIVoECF : public QObject {
    Q_OBJECT
public:
    // In this order: the device "ZIVoDevice" on port "COM1"; the tag engine with the
    // fiscal printer's 35 tags in four tables, bound to TraduzirTag and TraduzirTagBloco;
    // the wait window's font and colour; a base driver (ecfNenhum); the bar-code settings.
    explicit TZIVoECF(QObject* AOwner = nullptr);
    // Deactivates, frees the driver (unless it is the virtual printer's), then the rest.
    ~TZIVoECF() override;

    // ---- the parts
    // The port shared with every driver the component creates.
    TZIVoDevice* Device() const { return fsDevice.get(); }
    // The current driver.
    TZIVoECFClass* ECF() const { return fsECF; }
    TZIVoECFConfigBarras* ConfigBarras() const { return fsConfigBarras.get(); }
    // The formatting-tag engine of the printed texts.
    TZIVoTagProcessor* TagProcessor() const { return fsTagProcessor.get(); }
    // The linked virtual printer (not owned); under ecfECFVirtual its driver is the one used.
    IZIVoECFVirtual* ECFVirtual() const { return fsECFVirtual; }
    // The same value does nothing; while active raises "Não é possível mudar
    // ZIVoECF.ECFVirtual com o componente ativo". The old virtual printer, when it still
    // points to this component, is told to point to none, the new one to this component;
    // under ecfECFVirtual the new one's driver (with this component's device) becomes the
    // current driver, and without one the model goes back to ecfNenhum first. The link goes
    // when the virtual printer is destroyed.
    void SetECFVirtual(IZIVoECFVirtual* Valor);
    // The linked RFD component (not owned), which keeps the daily RFD files while active.
    TZIVoRFD* RFD() const { return fsRFD; }
    // The same value does nothing; while active raises "Não é possível mudar ZIVoECF.RFD
    // com o componente ativo". The old RFD, when it still points to this component, is
    // told to point to none, the new one (leaving the component it served) to this one.
    // The link goes when the RFD is destroyed. Activation activates the RFD unless the
    // model is ecfNaoFiscal or ecfECFVirtual, or the printer is MFD and the RFD's
    // IgnoraEcfMfd is set; deactivation deactivates it.
    void SetRFD(TZIVoRFD* Valor);

    // ---- model and activation
    TZIVoECFModelo Modelo() const { return fsModelo; }
    // Swaps the driver: the same value does nothing (also while active); while active
    // raises "Não é possível mudar o Modelo com o ECF Ativo"; ecfECFVirtual without a
    // linked virtual printer raises "ZIVoECF.ECFVirtual não foi atribuido"; a value with no
    // registered driver raises EZIVoECFErro naming it. Each refusal comes before anything
    // changes. The new driver (which resets the port's framing to its own) gets the
    // current driver's settings through the component's writers, in this order: ReTentar,
    // ControlePorta, TimeOut, IntervaloAposComando, TempoInicioMsg, Operador, MsgAguarde,
    // MsgTrabalhando, MsgRelatorio, PausaRelatorio, LinhasEntreCupons, MaxLinhasBuffer,
    // ArredondaPorQtd, ArredondaItemMFD, DecimaisPreco, ArqLOG, DecimaisQtd, ExibeMensagem,
    // BloqueiaMouseTeclado, MsgPoucoPapel, OnMsgAguarde, OnMsgPoucoPapel, OnMsgRetentar,
    // OnAguardandoRespostaChange, OnGravarLog, DescricaoGrande, IgnorarTagsFormatacao,
    // MaxRetentativas, TempoMaximoComando; then of InfoRodapeCupom: CupomMania,
    // MinasLegal, ParaibaLegal, MD5, NotaLegalDF.Imprimir, NotaLegalDF.ProgramaDeCredito,
    // Restaurante.Imprimir. Everything else takes the new driver's defaults, so a caller
    // sets Modelo before the port's speed and handshake.
    void SetModelo(TZIVoECFModelo Valor);

    bool Ativo() const { return fsAtivo; }
    // true: Ativar; false: Desativar.
    void SetAtivo(bool Valor);
    // Nothing when active. Raises "Modelo não definido" under ecfNenhum. An empty port or
    // "procurar" (any case) searches the ports (the virtual printer raises "Porta não
    // definida" instead). Then the driver's Ativar (a failure leaves the component
    // inactive), the state read (a coupon already open puts the printer's item number,
    // subtotal and amount paid into the mirror's counters), the mirror's parameters, the
    // RFD (whose failure deactivates the printer and raises again) and the pending
    // operator name (a failure to send it is ignored; it stays pending).
    void Ativar();
    // When active: the label "<today, dd/mm/yyyy> Desativar", the driver's Desativar,
    // inactive, and the linked RFD deactivated.
    void Desativar();
    // Activates when needed, reads the printer's identification and shows it in an
    // information box; the result is whether the component was active at the end, and
    // the component is put back as it was (errors reach the caller).
    bool TestarDialog();
    // Whether a printer or port search is running.
    bool ProcurandoECF() const { return fsProcurandoECF; }
    bool ProcurandoPorta() const { return fsProcurandoPorta; }

    // ---- look of the drivers' wait window: background (the palette's highlight colour by
    // default), font (the application's; the writer keeps a copy) and the colour of its
    // text and frame (the palette's window text colour).
    QColor FormMsgColor() const { return fsFormMsgColor; }
    void SetFormMsgColor(const QColor& Valor) { fsFormMsgColor = Valor; }
    QFont FormMsgFonte() const { return fsFormMsgFonte; }
    void SetFormMsgFonte(const QFont& Valor) { fsFormMsgFonte = QFont(Valor); }
    QColor FormMsgCorFonte() const { return fsFormMsgCorFonte; }
    void SetFormMsgCorFonte(const QColor& Valor) { fsFormMsgCorFonte = Valor; }

    // ---- settings kept in the device
    // Port name; the device refuses a change while open.
    QString Porta() const;
    void SetPorta(const QString& Valor);
    // Reply time-out in seconds (below 1: 1).
    int TimeOut() const;
    void SetTimeOut(int Valor);

    // ---- settings kept in the driver (see TZIVoECFClass)
    bool ReTentar() const { return fsECF->Retentar(); }
    void SetReTentar(bool Valor) { fsECF->SetRetentar(Valor); }
    bool ControlePorta() const { return fsECF->ControlePorta(); }
    void SetControlePorta(bool Valor) { fsECF->SetControlePorta(Valor); }
    int IntervaloAposComando() const { return fsECF->IntervaloAposComando(); }
    void SetIntervaloAposComando(int Valor) { fsECF->SetIntervaloAposComando(Valor); }
    int TempoInicioMsg() const { return fsECF->TempoInicioMsg(); }
    // A value above TimeOut stores TimeOut.
    void SetTempoInicioMsg(int Valor);
    bool ExibeMensagem() const { return fsECF->ExibeMensagem(); }
    void SetExibeMensagem(bool Valor) { fsECF->SetExibeMensagem(Valor); }
    bool BloqueiaMouseTeclado() const { return fsECF->BloqueiaMouseTeclado(); }
    void SetBloqueiaMouseTeclado(bool Valor) { fsECF->SetBloqueiaMouseTeclado(Valor); }
    QString MsgAguarde() const { return fsECF->MsgAguarde(); }
    void SetMsgAguarde(const QString& Valor) { fsECF->SetMsgAguarde(Valor); }
    QString MsgTrabalhando() const { return fsECF->MsgTrabalhando(); }
    void SetMsgTrabalhando(const QString& Valor) { fsECF->SetMsgTrabalhando(Valor); }
    QString MsgRelatorio() const { return fsECF->MsgRelatorio(); }
    void SetMsgRelatorio(const QString& Valor) { fsECF->SetMsgRelatorio(Valor); }
    int PausaRelatorio() const { return fsECF->PausaRelatorio(); }
    void SetPausaRelatorio(int Valor) { fsECF->SetPausaRelatorio(Valor); }
    QString MsgPausaRelatorio() const { return fsECF->MsgPausaRelatorio(); }
    void SetMsgPausaRelatorio(const QString& Valor) { fsECF->SetMsgPausaRelatorio(Valor); }
    int LinhasEntreCupons() const { return fsECF->LinhasEntreCupons(); }
    void SetLinhasEntreCupons(int Valor) { fsECF->SetLinhasEntreCupons(Valor); }
    int MaxLinhasBuffer() const { return fsECF->MaxLinhasBuffer(); }
    void SetMaxLinhasBuffer(int Valor) { fsECF->SetMaxLinhasBuffer(Valor); }
    int MsgPoucoPapel() const { return fsECF->MsgPoucoPapel(); }
    void SetMsgPoucoPapel(int Valor) { fsECF->SetMsgPoucoPapel(Valor); }
    bool DescricaoGrande() const { return fsECF->DescricaoGrande(); }
    void SetDescricaoGrande(bool Valor) { fsECF->SetDescricaoGrande(Valor); }
    QString Operador() const { return fsECF->Operador(); }
    // A name other than the driver's is stored and becomes pending: the next activation
    // or coupon opening sends it to the printer.
    void SetOperador(const QString& Valor);
    bool ArredondaPorQtd() const { return fsECF->ArredondaPorQtd(); }
    void SetArredondaPorQtd(bool Valor) { fsECF->SetArredondaPorQtd(Valor); }
    bool ArredondaItemMFD() const { return fsECF->ArredondaItemMFD(); }
    void SetArredondaItemMFD(bool Valor) { fsECF->SetArredondaItemMFD(Valor); }
    int DecimaisPreco() const { return fsECF->DecimaisPreco(); }
    // 0 to 3, else EZIVoECFErro "Valor de DecimaisPreco deve estar entre 0-3".
    void SetDecimaisPreco(int Valor);
    int DecimaisQtd() const { return fsECF->DecimaisQtd(); }
    // 0 to 4, else EZIVoECFErro "Valor de DecimaisQtd deve estar entre 0-4".
    void SetDecimaisQtd(int Valor);
    QString ArqLOG() const { return fsECF->ArqLOG(); }
    void SetArqLOG(const QString& Valor) { fsECF->SetArqLOG(Valor); }
    quint16 PaginaDeCodigo() const { return fsECF->PaginaDeCodigo(); }
    void SetPaginaDeCodigo(quint16 Valor) { fsECF->SetPaginaDeCodigo(Valor); }
    bool IgnorarErroSemPapel() const { return fsECF->IgnorarErroSemPapel(); }
    void SetIgnorarErroSemPapel(bool Valor) { fsECF->SetIgnorarErroSemPapel(Valor); }
    bool IgnorarTagsFormatacao() const { return fsECF->IgnorarTagsFormatacao(); }
    void SetIgnorarTagsFormatacao(bool Valor) { fsECF->SetIgnorarTagsFormatacao(Valor); }
    bool AguardaImpressao() const { return fsECF->AguardaImpressao(); }
    void SetAguardaImpressao(bool Valor) { fsECF->SetAguardaImpressao(Valor); }
    int MaxRetentativas() const { return fsECF->MaxRetentativas(); }
    void SetMaxRetentativas(int Valor) { fsECF->SetMaxRetentativas(Valor); }
    int TempoMaximoComando() const { return fsECF->TempoMaximoComando(); }
    void SetTempoMaximoComando(int Valor) { fsECF->SetTempoMaximoComando(Valor); }
    // The driver's own footer information; the writer copies Valor into it.
    TZIVoECFRodape* InfoRodapeCupom() const { return fsECF->InfoRodapeCupom(); }
    void SetInfoRodapeCupom(const TZIVoECFRodape& Valor) { fsECF->InfoRodapeCupom()->Assign(Valor); }
    // The operation label (see ExecutaOperacao); writing it also empties ComandoEnviado
    // and RespostaComando.
    QByteArray ComandoLOG() const { return fsECF->ComandoLOG(); }
    void SetComandoLOG(const QByteArray& Valor) { fsECF->SetComandoLOG(Valor); }

    // ---- settings kept in the component
    bool QuebraLinhaRodape() const { return fsQuebraLinhaRodape; }
    void SetQuebraLinhaRodape(bool Valor) { fsQuebraLinhaRodape = Valor; }
    bool GavetaSinalInvertido() const { return fsGavetaSinalInvertido; }
    void SetGavetaSinalInvertido(bool Valor) { fsGavetaSinalInvertido = Valor; }
    bool VerificarApenasNumeroSerieNoAAC() const { return fsVerificarApenasNumeroSerieNoAAC; }
    void SetVerificarApenasNumeroSerieNoAAC(bool Valor) { fsVerificarApenasNumeroSerieNoAAC = Valor; }

    // ---- the auxiliary file, the EAD signer and the printer's memories
    // (ZIVoECFLigacoes.cpp, ZIVoECFMemoria.cpp)
    //
    // The auxiliary file (not owned). While one is linked, the document operations run its
    // reload check, the grand-total check (DoVerificaValorGT) runs before a coupon,
    // non-fiscal receipt, management report or linked voucher is opened, and the grand
    // total is stored (DoAtualizarValorGT) after each operation that adds to it. The same
    // value does nothing; while active EZIVoECFErro "Não é possível mudar ZIVoECF.AAC com o
    // componente ativo". The link goes when the auxiliary file is destroyed.
    //   DoVerificaValorGT: the serial number read into the serial cache when that is empty;
    //   with VerificarApenasNumeroSerieNoAAC only the serial number is looked for (AchaIndiceECF),
    //   else the printer's GrandeTotal is checked (VerificarGTECF, both rounded to 2 decimals);
    //   EZIVoAAC_NumSerieNaoEncontrado "ECF de Número de série <serial> não encontrado no
    //   Arquivo Auxiliar Criptografado." or EZIVoAAC_ValorGTInvalido "Divergência no Valor do
    //   Grande Total.".
    //   DoAtualizarValorGT (not with VerificarApenasNumeroSerieNoAAC): the printer's
    //   GrandeTotal stored for the cached serial number (AtualizarValorGT); a paper-end error
    //   (EZIVoECFSemPapel) on the way is swallowed, any other reaches the caller.
    TZIVoAAC* AAC() const { return fsAAC; }
    void SetAAC(TZIVoAAC* Valor);
    // The EAD signer (not owned); may be changed while active. Linking one frees the
    // internal signer. The link goes when the signer is destroyed.
    TZIVoEAD* EAD() const { return fsEAD; }
    void SetEAD(TZIVoEAD* Valor);
    // The signer in use: the linked one, else the internal one, made on first use (owned by
    // the component, its private-key event the OnPAFGetKeyRSA assigned then).
    TZIVoEAD* EADEmUso();
    // Signs a text file in place of the signer; gets the path as the caller gave it.
    std::function<void(const QString& Arquivo)> OnPAFCalcEAD;
    // The internal signer's private key (PEM text). There is no built-in key: without one,
    // signing fails with the signer's error and the file gets no EAD line.
    std::function<void(QByteArray& Chave)> OnPAFGetKeyRSA;
    // Signs a text file: with OnPAFCalcEAD assigned, that event and nothing else; otherwise
    // the signer in use removes an EAD line at the end of the file, makes the file end in a
    // line break and appends "EAD" and the signature. Answers true; failures are exceptions.
    bool AssinaArquivoComEAD(const QString& Arquivo);

    // Readings of the fiscal memory (MF) and of the detail memory (MFD). Each sets its label
    // (numbers in decimal, dates as the short date, booleans "-1"/"0"); "when free": only
    // when no label is pending, so that a file overload keeps its own. Lines the printer
    // returns are converted from its code page as one text; a file overload reads through
    // its list overload and saves the lines to NomeArquivo (a program path, see
    // CaminhoLocal) in Windows-1252, each ending in CR LF (EZIVoECFErro when the file
    // cannot be written). "MFD" operations first require a printer with a detail memory:
    // EZIVoECFErro "ECF <ModeloStr> não é MFD", before anything reaches the printer. File
    // names of byte text are in the local file-name encoding (QFile::encodeName) and reach
    // the driver as given.
    // "LeituraMemoriaFiscal( start , end ,Simplificada )": the printed reading (the RFD's
    // parameter check before it and its document "MF" after it).
    void LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada = false);
    void LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada = false);
    // "LeituraMemoriaFiscalSerial( start , end , Linhas ,Simplificada )", when free.
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                    bool Simplificada = false);
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                    bool Simplificada = false);
    // "LeituraMemoriaFiscalSerial( start , end , NomeArquivo ,Simplificada )".
    void LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, const QString& NomeArquivo,
                                    bool Simplificada = false);
    void LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                    const QString& NomeArquivo, bool Simplificada = false);
    // The MFD requirement.
    void TestaSeE_MFD();
    // MFD. "LeituraMFDSerial( start , end , Linhas) ", when free: the detail memory's text
    // of those document kinds, by dates or by COO.
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos = {docTodos});
    void LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                          TZIVoECFTipoDocumentoSet Documentos = {docTodos});
    // MFD. "LeituraMFDSerial( start , end , NomeArquivo ) ".
    void LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& NomeArquivo,
                          TZIVoECFTipoDocumentoSet Documentos = {docTodos});
    void LeituraMFDSerial(int COOInicial, int COOFinal, const QString& NomeArquivo,
                          TZIVoECFTipoDocumentoSet Documentos = {docTodos});
    // MFD. "EspelhoMFD_DLL( start , end , NomeArquivo ) ": the driver writes the detail
    // memory's mirror file.
    void EspelhoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos = {docTodos});
    void EspelhoMFD_DLL(int COOInicial, int COOFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos = {docTodos});
    // MFD. "ArquivoMFD_DLL( start , end , NomeArquivo ) ": the driver writes the file of
    // that purpose, by dates or by a range of the counter TipoContador names.
    void ArquivoMFD_DLL(const QDateTime& DataInicial, const QDateTime& DataFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos = {docTodos}, TZIVoECFFinalizaArqMFD Finalidade = finMFD);
    void ArquivoMFD_DLL(int ContInicial, int ContFinal, const QByteArray& NomeArquivo,
                        TZIVoECFTipoDocumentoSet Documentos = {docTodos}, TZIVoECFFinalizaArqMFD Finalidade = finMFD,
                        TZIVoECFTipoContador TipoContador = tpcCOO);
    // MFD. "ArquivoMF_Binario_DLL( NomeArquivo ) ": the whole fiscal memory in binary form.
    void ArquivoMF_Binario_DLL(const QByteArray& NomeArquivo);
    // MFD. The detail memory in binary form: whole ("ArquivoMFD_Binario_DLL( NomeArquivo ) ";
    // tdmfdTotal with empty bounds), by dates ("ArquivoMFD_Binario_DLL( NomeArquivo, start,
    // end ) "; tdmfdData with the bounds "ddmmyyyy") or by COO (the same label with the
    // bounds; tdmfdCOO with the COOs zero-filled to six digits).
    void ArquivoMFD_Binario_DLL(const QByteArray& NomeArquivo);
    void ArquivoMFD_Binario_DLL(const QByteArray& NomeArquivo, const QDateTime& DataInicial,
                                const QDateTime& DataFinal);
    void ArquivoMFD_Binario_DLL(const QByteArray& NomeArquivo, int COOInicial, int COOFinal);

    // The legal menu's readings and files. "Signed": AssinaArquivoComEAD(PathArquivo) once
    // the file was written (a failure to write it reaches the caller unsigned).
    void PafMF_LX_Impressao();  // LeituraX
    // LeituraMemoriaFiscal, complete.
    void PafMF_LMFC_Impressao(int CRZInicial, int CRZFinal);
    void PafMF_LMFC_Impressao(const QDateTime& DataInicial, const QDateTime& DataFinal);
    // LeituraMemoriaFiscalSerial into PathArquivo, complete; signed.
    void PafMF_LMFC_Espelho(int CRZInicial, int CRZFinal, const QString& PathArquivo);
    void PafMF_LMFC_Espelho(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo);
    // ArquivoMFD_DLL of every document kind, purpose finMF (by CRZ: tpcCRZ); signed.
    void PafMF_LMFC_Cotepe1704(int CRZInicial, int CRZFinal, const QString& PathArquivo);
    void PafMF_LMFC_Cotepe1704(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo);
    // LeituraMemoriaFiscal, simplified.
    void PafMF_LMFS_Impressao(int CRZInicial, int CRZFinal);
    void PafMF_LMFS_Impressao(const QDateTime& DataInicial, const QDateTime& DataFinal);
    // LeituraMemoriaFiscalSerial into PathArquivo, simplified; signed.
    void PafMF_LMFS_Espelho(int CRZInicial, int CRZFinal, const QString& PathArquivo);
    void PafMF_LMFS_Espelho(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo);
    // EspelhoMFD_DLL of every document kind; signed.
    void PafMF_MFD_Espelho(int COOInicial, int COOFinal, const QString& PathArquivo);
    void PafMF_MFD_Espelho(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo);
    // ArquivoMFD_DLL of every document kind, purpose finMFD (by COO: tpcCOO); signed.
    void PafMF_MFD_Cotepe1704(int COOInicial, int COOFinal, const QString& PathArquivo);
    void PafMF_MFD_Cotepe1704(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo);
    // ArquivoMFD_DLL by dates of every document kind, purpose finTDM; signed.
    void GerarNotaGaucha(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& PathArquivo);
    // The driver's CAT 52 files: DirArquivos with a path delimiter at its end, an empty
    // serial number (the driver reads the printer's). Not signed.
    void PafMF_GerarCAT52(const QDateTime& DataInicial, const QDateTime& DataFinal, const QString& DirArquivos);
    // Binary downloads with a separate EAD file. Inactive: EZIVoECFNaoInicializado
    // "Componente ZIVoECF não está Ativo". The download (the detail memory by dates when
    // neither date is zero, else whole); no file at APathArquivo afterwards:
    // EZIVoEADException "Arquivo MF: "<APathArquivo>" não foi gerado" ("Arquivo MFD: " for
    // the detail memory). With Assinar, "EAD", the signer's EAD of the binary file and CR LF
    // make a new file named like it with the extension ".TXT" (replacing one). The binary
    // file is never changed.
    void PafMF_ArqMF_Binario(const QString& APathArquivo, bool Assinar = true);
    void PafMF_ArqMFD_Binario(const QString& APathArquivo, const QDateTime& DataInicial = QDateTime(),
                              const QDateTime& DataFinal = QDateTime(), bool Assinar = true);

private:
    // The label of a memory operation (in the system code page): always, or with SoSeLivre
    // only when none is pending. With MFD the MFD requirement is tested first.
    void RotuloMemoria(bool MFD, const QString& Rotulo, bool SoSeLivre = false);
    // A file overload: the MFD requirement (with MFD), the label, the lines Leitura reads
    // saved to NomeArquivo.
    void LinhasParaArquivo(bool MFD, const QString& Rotulo, const QString& NomeArquivo,
                           const std::function<void(QStringList&)>& Leitura);
    // The end of a binary download: the file checked, the separate EAD file with Assinar.
    void ConcluiArquivoBinario(const QString& APathArquivo, const QString& Memoria, bool Assinar);

    TZIVoAAC* fsAAC = nullptr;
    TZIVoEAD* fsEAD = nullptr;
    TZIVoEAD* fsEADInterno = nullptr;     // a child of the component
    QMetaObject::Connection fsConexaoAAC;  // watches the linked auxiliary file's destruction
    QMetaObject::Connection fsConexaoEAD;  // watches the linked signer's destruction

public:

    // ---- events kept in the driver (assigning one here assigns it on the driver)
    using TEventoMsgAguarde = decltype(TZIVoECFClass::OnMsgAguarde);
    using TEventoMsgRetentar = decltype(TZIVoECFClass::OnMsgRetentar);
    using TEventoChequeEstado = decltype(TZIVoECFClass::OnChequeEstado);
    using TEventoGravarLog = decltype(TZIVoECFClass::OnGravarLog);
    TEventoMsgAguarde OnMsgAguarde() const { return fsECF->OnMsgAguarde; }
    void SetOnMsgAguarde(TEventoMsgAguarde Valor) { fsECF->OnMsgAguarde = std::move(Valor); }
    TZIVoNotifyEvent OnMsgPoucoPapel() const { return fsECF->OnMsgPoucoPapel; }
    void SetOnMsgPoucoPapel(TZIVoNotifyEvent Valor) { fsECF->OnMsgPoucoPapel = std::move(Valor); }
    TEventoMsgRetentar OnMsgRetentar() const { return fsECF->OnMsgRetentar; }
    void SetOnMsgRetentar(TEventoMsgRetentar Valor) { fsECF->OnMsgRetentar = std::move(Valor); }
    TZIVoNotifyEvent OnAguardandoRespostaChange() const { return fsECF->OnAguardandoRespostaChange; }
    void SetOnAguardandoRespostaChange(TZIVoNotifyEvent Valor) { fsECF->OnAguardandoRespostaChange = std::move(Valor); }
    TZIVoNotifyEvent OnErrorSemPapel() const { return fsECF->OnErrorSemPapel; }
    void SetOnErrorSemPapel(TZIVoNotifyEvent Valor) { fsECF->OnErrorSemPapel = std::move(Valor); }
    TEventoChequeEstado OnChequeEstado() const { return fsECF->OnChequeEstado; }
    void SetOnChequeEstado(TEventoChequeEstado Valor) { fsECF->OnChequeEstado = std::move(Valor); }
    TEventoGravarLog OnGravarLog() const { return fsECF->OnGravarLog; }
    void SetOnGravarLog(TEventoGravarLog Valor) { fsECF->OnGravarLog = std::move(Valor); }

    // ---- events of the component
    // Estado found a state other than the last one reported (estNaoInicializada at first).
    TZIVoECFOnChangeEstado OnChangeEstado;

    // ---- read straight from the driver, without a label
    QString ModeloStr() { return fsECF->ModeloStr(); }
    QString RFDID() const { return fsECF->RFDID(); }
    int Colunas() const { return fsECF->Colunas(); }
    bool AguardandoResposta() const { return fsECF->AguardandoResposta(); }
    QByteArray ComandoEnviado() const { return fsECF->ComandoEnviado(); }
    QByteArray RespostaComando() const { return fsECF->RespostaComando(); }
    QStringList& RespostasComando() { return fsECF->RespostasComando(); }
    int NumMaxLinhasRodape() const { return fsECF->NumMaxLinhasRodape(); }
    bool MFD() const { return fsECF->MFD(); }
    // Whether the model takes a surcharge on an item (VendeItem with "A"); the models that
    // refuse it ("não permite Acréscimo por Item") answer false. Asks nothing of the printer.
    bool PermiteAcrescimoItem() const { return fsECF->PermiteAcrescimoItem(); }
    bool Termica() const { return fsECF->Termica(); }
    bool IdentificaConsumidorRodape() const { return fsECF->IdentificaConsumidorRodape(); }
    TZIVoECFConsumidor* Consumidor() const { return fsECF->Consumidor(); }
    // The text form of the driver's Redução Z data.
    QString MontaDadosReducaoZ() const { return fsECF->DadosReducaoZClass()->MontaDadosReducaoZ(); }

    // ---- counters, totals and state: each reader sets its label (always, or "when
    // free": only when no label is pending, so that a value read during an operation is
    // logged under that operation's label) and asks the driver. Totals come rounded to
    // 2 decimals, half to even.
    QDateTime DataHora();                   // "DataHora", when free
    QString NumCupom();                     // "NumCupom", when free
    QString NumCOO() { return NumCupom(); }
    QString NumECF();                       // when free
    QString NumLoja();                      // when free
    QString NumSerie();                     // when free
    QString UsuarioAtual();                 // when free
    QDateTime DataMovimento();              // when free
    QDateTime DataHoraUltimaReducaoZ();     // when free
    TZIVoECFTipoDocumento TipoUltimoDocumento();  // when free
    // When free: the last coupon's payments as the model keeps them (index of the payment
    // method, amount; the change negative); none when the model cannot tell.
    std::optional<QList<std::pair<QString, double>>> PagamentosUltimoCupom();
    QString CNPJ();                         // when free; trimmed
    QString IE();                           // when free; trimmed
    QString IM();                           // always; trimmed
    // Always; NUL characters removed, then converted from the printer's code page.
    QString Cliche();
    // "MF Adicional", when free: the last character of the driver's serial number when it
    // is a letter (A to Z, a to z), else empty.
    QString MFAdicional();
    bool PoucoPapel();                      // when free
    bool HorarioVerao();                    // when free
    // When free: the driver rounds, or it is an MFD printer and ArredondaItemMFD is set.
    bool Arredonda();
    // When free; paper-end errors are ignored during the read (IgnorarErroSemPapel is
    // restored afterwards).
    double GrandeTotal();
    QString NumCRO();                       // the counters below: always
    QString NumCCF();
    QString NumGNF();
    QString NumGNFC();
    QString NumGRG();
    QString NumCDC();
    QString NumCFC();
    QString NumCFD();
    QString NumNCN();
    QString NumCCDC();
    QString NumCRZ();
    QString NumCOOInicial();
    QString NumSerieMFD();
    QString NumVersao();
    QString NumReducoesZRestantes();
    QString SubModeloECF();
    QString PAF();
    QDateTime DataHoraSB();                 // always
    int NumUltItem();                       // "NumUltimoItem", always
    double VendaBruta();                    // the totals: always
    double TotalAcrescimos();
    double TotalCancelamentos();
    double TotalCancelamentosEmAberto();
    double TotalDescontos();
    double TotalTroco();
    double TotalSubstituicaoTributaria();
    double TotalIsencao();
    double TotalNaoFiscal();
    double TotalNaoTributado();
    double TotalAcrescimosISSQN();
    double TotalCancelamentosISSQN();
    double TotalCancelamentosEmAbertoISSQN();
    double TotalDescontosISSQN();
    double TotalSubstituicaoTributariaISSQN();
    double TotalIsencaoISSQN();
    double TotalNaoTributadoISSQN();
    double TotalAcrescimosOPNF();
    double TotalCancelamentosOPNF();
    double TotalDescontosOPNF();
    bool ParamDescontoISSQN();              // "ParamDescontoISSQNClass", always
    TZIVoECFTotalizadoresNaoTributados* TotalizadoresNaoTributados();  // always
    QString DadosReducaoZ();                // when free
    QString DadosUltimaReducaoZ();          // when free
    QString DadosReducaoZCRZ(int CRZ);      // when free
    TZIVoECFDadosRZ* DadosReducaoZClass();  // when free; no printer command
    // "Estado", always. Paper-end errors are ignored during the read. A state other than
    // the last one reported fires OnChangeEstado(last, new) and is remembered even when
    // the handler raises. In every case, also when the driver failed, the log gets two
    // blanks and the state's name ("  estLivre"; "  estDesconhecido" after a failure).
    TZIVoECFEstado Estado();
    // Whether the printer answers within lTimeOut seconds; no label.
    bool EmLinha(int lTimeOut) { return fsECF->EmLinha(lTimeOut); }
    double Subtotal();                      // "Subtotal"; rounded to 2 decimals
    double TotalPago();                     // "TotalPago"; rounded to 2 decimals

    // ---- the receipt mirror's counters of the open document
    int MemoItens() const { return fsMemoItens; }
    double MemoSubTotalPagto() const { return fsSubTotalPagto; }
    double MemoTotalPago() const { return fsTotalPago; }

    // ---- the operation frame
    // Runs one operation in the frame of TZIVoECFOperacao.
    void ExecutaOperacao(const TZIVoECFOperacao& Operacao);

    // ---- printed text
    // AString (Windows-1252) with its formatting tags translated for the printer; with
    // CodificarPaginaDeCodigo it is first converted to the printer's code page.
    QByteArray DecodificarTagsFormatacao(const QByteArray& AString, bool CodificarPaginaDeCodigo);
    // The tag engine's translators: the driver's translation of a tag or a block; with
    // IgnorarTagsFormatacao a tag translates to nothing and a block to its content.
    void TraduzirTag(const QByteArray& ATag, QByteArray& TagTraduzida);
    void TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco, QByteArray& BlocoTraduzido);
    QByteArray CodificarPaginaDeCodigoECF(const QString& ATexto) { return fsECF->CodificarPaginaDeCodigoECF(ATexto); }
    QString DecodificarPaginaDeCodigoECF(const QByteArray& ATexto) { return fsECF->DecodificarPaginaDeCodigoECF(ATexto); }

    // ---- identification
    // "IdentificaOperador(Nome)"; the driver's IdentificaOperador, then Nome is the
    // operator and no longer pending. A driver error leaves it pending.
    void IdentificaOperador(const QString& Nome);

    // ---- document steps the driver runs through the component (printing in copies)
    // "AbreRelatorioGerencial"; opens a document (grand-total check); remembers Indice.
    void AbreRelatorioGerencial(int Indice);
    // "LinhaRelatorioGerencial( "Linha", IndiceBMP )"; the driver gets Linha converted to
    // the printer's code page with its tags translated.
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP);
    // "FechaRelatorio"
    void FechaRelatorio();
    // "PulaLinhas( NumLinhas ) "
    void PulaLinhas(int NumLinhas);
    // "CortaPapel"
    void CortaPapel(bool CorteParcial);
    // Valor rounded to 2 decimals, the codes trimmed;
    // "AbreCupomVinculado( COO , CodFormaPagto , CodComprovanteNaoFiscal , Valor )".
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor);
    // "LinhaCupomVinculado( Linha )"; the driver gets Linha as LinhaRelatorioGerencial.
    void LinhaCupomVinculado(const QByteArray& Linha);

    // ---- program identification and item totals
    // "IdentificaPAF(NomeVersao , MD5)". The printer gets NomeVersao and "MD-5:" followed by
    // MD5 without a leading "MD-5:", "MD5:" or "MD5" (any case); a blank MD5 goes as "".
    // With InfoRodapeCupom->NotaLegalDF.Imprimir the printer gets two empty texts instead
    // and MD5 goes to the coupon footer (InfoRodapeCupom->MD5). A printer that refuses
    // (any error, written to the command log) raises nothing: MD5 goes to the footer.
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5);
    // The item total the printer charges. FlagAT (any case): 'A' rounds, 'T' truncates,
    // another rounds when Arredonda or ArredondaItemMFD, else truncates. Rounding: the
    // product to ADecimais decimals by ABNT NBR 5891. Truncation: with ArredondaPorQtd
    // the quantity first adjusted by ArredondarPorQtd(AQtd, AValorUnitario, -ADecimais);
    // then the product times 10^ADecimais rounded to 9 decimals, cut to a whole number
    // and divided back.
    double CalculaTotalItem(double AValorUnitario, double AQtd, int ADecimais, QChar FlagAT);
    // Raises Qtd one step (10^-DecimaisQtd) at a time until the truncated total
    // Qtd x ValorUnitario x 10^-Precisao reaches its value rounded half away from zero
    // (one step back when it passes it). (3, 0.333, -2) with DecimaisQtd 3 gives 3.004.
    void ArredondarPorQtd(double& Qtd, double ValorUnitario, int Precisao);

    // ---- the printer's tables
    // The driver's own lists (never copies; a row stays valid until the table is reloaded
    // or the model changes). Each reader sets the label to its name and loads the table
    // through the component when the driver has none yet.
    TZIVoECFAliquotas* Aliquotas();
    TZIVoECFFormasPagamento* FormasPagamento();
    TZIVoECFRelatoriosGerenciais* RelatoriosGerenciais();
    TZIVoECFComprovantesNaoFiscais* ComprovantesNaoFiscais();
    TZIVoECFUnidadesMedida* UnidadesMedida();
    // (TotalizadoresNaoTributados is with the readers above.)

    // Loads and total reads: the label is the operation's name, then the driver's
    // operation. A driver's load leaves each description as the printer's bytes, one
    // character per byte; the loads of payment methods, management reports, non-fiscal
    // receipts and units convert them from the printer's code page right after.
    void CarregaAliquotas();
    void LerTotaisAliquota();
    void CarregaTotalizadoresNaoTributados();
    void LerTotaisTotalizadoresNaoTributados();
    void CarregaFormasPagamento();
    void LerTotaisFormaPagamento();
    void CarregaRelatoriosGerenciais();
    void LerTotaisRelatoriosGerenciais();
    void CarregaComprovantesNaoFiscais();
    void LerTotaisComprovanteNaoFiscal();
    void CarregaUnidadesMedida();

    // Searches: an index argument is trimmed; the label "Acha...( arguments )" is set only
    // when none is pending (so that a search inside another operation is logged under
    // that operation); no row: null. Booleans in labels are "-1"/"0", rates as FloatToStr.
    // The driver may rewrite AliquotaICMS into the printer's code.
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS);
    TZIVoECFAliquota* AchaICMSAliquota(double Aliquota, QChar Tipo);
    TZIVoECFAliquota* AchaICMSIndice(const QString& Indice);
    TZIVoECFTotalizadorNaoTributado* AchaTotalizadorNaoTributadoIndice(const QString& Indice);
    // Indice trimmed; no label.
    double SomaTotalizadorNaoTributadoIndice(const QString& Indice);
    TZIVoECFFormaPagamento* AchaFPGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase,
                                             bool IgnorarAcentos);
    TZIVoECFFormaPagamento* AchaFPGIndice(const QString& Indice);
    TZIVoECFRelatorioGerencial* AchaRGDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase);
    TZIVoECFRelatorioGerencial* AchaRGIndice(const QString& Indice);
    TZIVoECFComprovanteNaoFiscal* AchaCNFDescricao(const QString& Descricao, bool BuscaExata, bool IgnorarCase);
    TZIVoECFComprovanteNaoFiscal* AchaCNFIndice(const QString& Indice);
    // CodFPG trimmed; the label is set even when another is pending.
    TZIVoECFComprovanteNaoFiscal* AchaCNFFormaPagamento(const QString& CodFPG);
    // Descricao as given (not trimmed).
    TZIVoECFUnidadeMedida* AchaUMDDescricao(const QString& Descricao);
    TZIVoECFUnidadeMedida* AchaUMDIndice(const QString& Indice);

    // Programming: the label shows the arguments as given; Descricao is then converted to
    // the printer's code page, handed back in the caller's variable as those bytes (one
    // character per byte) and passed to the driver (whose changes come back the same way).
    // ProgramaRelatoriosGerenciais calls the driver's ProgramaRelatorioGerencial.
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao = QString());
    void ProgramaFormaPagamento(QString& Descricao, bool PermiteVinculado, const QString& Posicao = QString());
    void ProgramaRelatoriosGerenciais(QString& Descricao, const QString& Posicao = QString());
    void ProgramaComprovanteNaoFiscal(QString& Descricao, const QString& Tipo, const QString& Posicao = QString());
    void ProgramaUnidadeMedida(QString& Descricao);

    // ---- printer discovery
    // Finds the port (ProcuraPorta: Porta becomes "procurar" first) and, with
    // ProcuraModelo, the model (every model from ecfBematech to ecfECFVirtual in turn,
    // those that cannot be set passed over), each by AcharPorta(ATimeOut). False at once
    // while a model search runs or when neither is asked. The log gets "AcharECF: " with
    // " ProcuraModelo" and " ProcuraPorta". The component is left inactive; a model and
    // port found stay set; when nothing was found Porta is back as it was and, with
    // ProcuraModelo, Modelo is ecfNenhum. Cancelling a port search stops the model search.
    bool AcharECF(bool ProcuraModelo, bool ProcuraPorta, int ATimeOut);
    // Finds the port of the current model inside the driver's wait window (the key C
    // cancels): Porta alone when it is set and not "procurar" (any case), else every
    // existing serial port COM1..COM64 in order; a port counts as found when Ativar
    // succeeds on it. False at once while a port search runs. The log gets
    // "AcharPorta( ATimeOut )". Raises EZIVoECFErro under ecfNenhum ("Modelo não definido")
    // and ecfNaoFiscal. Meanwhile ReTentar is off and, when ATimeOut is not 0, TimeOut is
    // ATimeOut; both are restored. Found: Porta is that port and the component active on
    // it; not found (or cancelled): inactive, Porta as it was.
    bool AcharPorta(int ATimeOut);

    // ---- the fiscal coupon, non-fiscal receipts, withdrawals and top-ups
    // Every operation runs in the frame of ExecutaOperacao: its arguments normalised and
    // checked (a refused check raises before anything reaches the printer), its label, its
    // own side checks, the before event, the driver under the error event (a handler that
    // sets Tratado makes the operation go on as if the printer had succeeded), the grand
    // total, the receipt mirror, the RFD and the after event. Amounts go to the printer
    // rounded half to even; labels show numbers as FloatToStr and booleans as "-1"/"0".
    // Observations and footer messages are byte texts in the system code page.
    using TZIVoECFOnAbreCupom = std::function<void(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)>;
    using TZIVoECFOnAbreBilhetePassagem = std::function<void(
        const QString& Origem, const QString& Destino, const QString& Linha, const QString& Agencia,
        const QDateTime& DataHora, const QString& Poltrona, const QString& Plataforma, TZIVoECFTipoBilhete Tipo,
        const QString& UFDestino, const QString& PassageiroRG, const QString& PassageiroNome,
        const QString& PassageiroEnd)>;
    using TZIVoECFOnVendeItem = std::function<void(
        const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd, double ValorUnitario,
        double ValorDescontoAcrescimo, const QString& Unidade, const QString& TipoDescontoAcrescimo,
        const QString& DescontoAcrescimo)>;
    using TZIVoECFOnSubtotaliza = std::function<void(double DescontoAcrescimo, const QByteArray& MensagemRodape)>;
    using TZIVoECFOnEfetuaPagamento = std::function<void(const QString& CodFormaPagto, double Valor,
                                                         const QByteArray& Observacao, bool ImprimeVinculado)>;
    using TZIVoECFOnFecha = std::function<void(const QByteArray& Observacao, int IndiceBMP)>;
    using TZIVoECFOnItem = std::function<void(int NumItem)>;
    using TZIVoECFOnSangria = std::function<void(double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                                                 const QString& DescricaoFPG)>;
    // One group of lines of the receipt mirror and the operation that added it.
    using TZIVoECFBobinaAdicionaLinhas = std::function<void(const QString& Linhas, const QString& Operacao)>;

    TZIVoECFOnAbreCupom OnAntesAbreCupom, OnDepoisAbreCupom;  // also after AbreBilhetePassagem
    TZIVoECFEventoOnError OnErrorAbreCupom;                    // also of AbreBilhetePassagem
    TZIVoECFOnAbreBilhetePassagem OnAntesAbreBilhetePassagem;
    TZIVoECFOnVendeItem OnAntesVendeItem, OnDepoisVendeItem;  // VendeItem and VendeItemEx
    TZIVoECFEventoOnError OnErrorVendeItem;
    TZIVoECFOnSubtotaliza OnAntesSubtotalizaCupom, OnDepoisSubtotalizaCupom;
    TZIVoECFEventoOnError OnErrorSubtotalizaCupom;
    TZIVoECFOnEfetuaPagamento OnAntesEfetuaPagamento, OnDepoisEfetuaPagamento;
    TZIVoECFEventoOnError OnErrorEfetuaPagamento;
    TZIVoECFOnFecha OnAntesFechaCupom, OnDepoisFechaCupom;
    TZIVoECFEventoOnError OnErrorFechaCupom;
    TZIVoNotifyEvent OnAntesCancelaCupom, OnDepoisCancelaCupom;
    TZIVoECFEventoOnError OnErrorCancelaCupom;
    TZIVoECFOnItem OnAntesCancelaItemVendido, OnDepoisCancelaItemVendido;
    TZIVoECFEventoOnError OnErrorCancelaItemVendido;
    TZIVoECFOnAbreCupom OnAntesAbreNaoFiscal, OnDepoisAbreNaoFiscal;
    TZIVoECFEventoOnError OnErrorAbreNaoFiscal;
    TZIVoECFOnSubtotaliza OnAntesSubtotalizaNaoFiscal, OnDepoisSubtotalizaNaoFiscal;
    TZIVoECFEventoOnError OnErrorSubtotalizaNaoFiscal;
    TZIVoECFOnEfetuaPagamento OnAntesEfetuaPagamentoNaoFiscal, OnDepoisEfetuaPagamentoNaoFiscal;
    TZIVoECFEventoOnError OnErrorEfetuaPagamentoNaoFiscal;
    TZIVoECFOnFecha OnAntesFechaNaoFiscal, OnDepoisFechaNaoFiscal;
    TZIVoECFEventoOnError OnErrorFechaNaoFiscal;
    TZIVoNotifyEvent OnAntesCancelaNaoFiscal, OnDepoisCancelaNaoFiscal;  // also of EstornaCCD
    TZIVoECFEventoOnError OnErrorCancelaNaoFiscal;                       // also of EstornaCCD
    TZIVoECFOnItem OnAntesCancelaItemNaoFiscal, OnDepoisCancelaItemNaoFiscal;
    TZIVoECFEventoOnError OnErrorCancelaItemNaoFiscal;
    TZIVoECFOnSangria OnAntesSangria, OnDepoisSangria;
    TZIVoECFEventoOnError OnErrorSangria;
    TZIVoECFOnSangria OnAntesSuprimento, OnDepoisSuprimento;
    TZIVoECFEventoOnError OnErrorSuprimento;
    // The receipt mirror is in use while this is assigned.
    TZIVoECFBobinaAdicionaLinhas OnBobinaAdicionaLinhas;

    // Opens a fiscal coupon: "AbreCupom( CPF_CNPJ, Nome, Endereco )"; the RFD's parameter
    // check and the grand-total check; OnAntesAbreCupom; a CPF_CNPJ that is not blank
    // identifies the consumer (its errors reach the caller); a pending operator name is
    // sent (its errors ignored); the driver's pre-sale flag; the driver's AbreCupom.
    void AbreCupom(const QString& CPF_CNPJ = QString(), const QString& Nome = QString(),
                   const QString& Endereco = QString(), bool ModoPreVenda = false);
    // A passenger ticket; its before event gets the twelve arguments, its after event
    // (OnDepoisAbreCupom) the passenger's RG, name and address.
    void AbreBilhetePassagem(const QString& Origem, const QString& Destino, const QString& Linha,
                             const QString& Agencia, const QDateTime& DataHora, const QString& Poltrona,
                             const QString& Plataforma, TZIVoECFTipoBilhete Tipo, const QString& UFDestino,
                             const QString& PassageiroRG, const QString& PassageiroNome, const QString& PassageiroEnd);
    // The driver's consumer gets the document and the name and address in the printer's
    // code page (one character per byte). No label, no printer command.
    void IdentificaConsumidor(const QString& CPF_CNPJ, const QString& Nome = QString(),
                              const QString& Endereco = QString());
    // Raises when the printer cannot open a coupon.
    void TestaPodeAbrirCupom();
    void LegendaInmetroProximoItem();
    // Sells an item. The rate is trimmed and upper-cased; DescontoAcrescimo trimmed and
    // upper-cased ("D" when empty); an empty TipoDescontoAcrescimo is "%" (not trimmed); a
    // blank Unidade is "UN"; Qtd rounded to DecimaisQtd and ValorUnitario to DecimaisPreco
    // decimals. EZIVoECFCMDInvalido refuses, in this order: Qtd or ValorUnitario 0 or
    // less, a negative ValorDescontoAcrescimo, an empty rate, a letter other than A/D, a
    // kind other than %/$. A copy of the rate goes through AchaICMSAliquota; the driver
    // gets that code and the description in the printer's code page. OnAntesVendeItem
    // gets the printer's rate code, OnDepoisVendeItem the caller's normalised rate.
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo = 0, const QString& Unidade = QString(),
                   const QString& TipoDescontoAcrescimo = QStringLiteral("%"),
                   const QString& DescontoAcrescimo = QStringLiteral("D"), int CodDepartamento = -1);
    // VendeItem with the item's fiscal details: CasasDecimaisQtde 0 is DecimaisQtd,
    // CasasDecimaisValor 0 is DecimaisPreco, an ArredondaTrunca other than A or T is A
    // when the printer rounds, else T.
    void VendeItemEx(const QString& Codigo, const QString& Descricao, const QString& AliquotaICMS, double Qtd,
                     double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                     const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo, int CodDepartamento,
                     const QString& EAN13 = QString(), int CasasDecimaisQtde = 0, int CasasDecimaisValor = 0,
                     QChar ArredondaTrunca = QChar(), const QString& NCM = QString(), const QString& CFOP = QString(),
                     const QString& InformacaoAdicional = QString(), double TotalDosTributos = 0,
                     int OrigemProduto = 0, const QString& CST_ICMS = QString(), int ModalidadeBCICMS = 0,
                     double PercentualReducaoBCICMS = 0, const QString& CSOSN = QString(),
                     double ValorBaseCalculoSN = 0, double ValorICMSRetidoSN = 0,
                     double AliquotaCalculoCreditoSN = 0, double ValorCreditoICMSSN = 0,
                     const QString& ItemListaServico = QString(), const QString& CodigoISS = QString(),
                     const QString& NaturezaOperacaoISS = QString(), int IndicadorIncentivoFiscalISS = 0,
                     const QString& CodigoIBGE = QString(), int ModalidadeBCICMSST = 0,
                     double PercentualMargemICMSST = 0, double PercentualReducaoBCICMSST = 0,
                     double ValorReducaoBCICMSST = 0, double AliquotaICMSST = 0, double ValorICMSST = 0,
                     double ValorICMSDesonerado = 0, int MotivoDesoneracaoICMS = 0, const QString& CST_PIS = QString(),
                     double BaseCalculoPIS = 0, double AliquotaPIS = 0, double ValorPIS = 0,
                     double QuantidadeVendidaPIS = 0, double ValorAliquotaPIS = 0,
                     const QString& CST_COFINS = QString(), double BaseCalculoCOFINS = 0,
                     double AliquotaCOFINS = 0, double ValorCOFINS = 0, double QuantidadeVendidaCOFINS = 0,
                     double ValorAliquotaCOFINS = 0, const QString& CEST = QString());
    // A discount ("D") or surcharge on an item already sold; the value must be above 0
    // (DescontoAcrescimo upper-cased, not trimmed). No events.
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo = QStringLiteral("D"),
                                       const QString& TipoDescontoAcrescimo = QStringLiteral("%"), int NumItem = 0);
    void CancelaItemVendido(int NumItem);
    void CancelaItemVendidoParcial(int NumItem, double Quantidade);
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto = QString());
    // Cancels the open coupon or, right after closing, the last one; then the kept footer
    // message, the consumer and the footer information are emptied.
    void CancelaCupom(int NumCOOCancelar = 0);
    void CancelaImpressaoCheque();
    void CorrigeEstadoErro(bool ReducaoZ = true);

    // Subtotal with a discount (negative) or surcharge (positive) rounded to 2 decimals;
    // MensagemRodape, with CR LF and "|" as line feeds, is kept for FechaCupom. Ends the
    // pre-sale mode. Only a surcharge updates the grand total.
    void SubtotalizaCupom(double DescontoAcrescimo = 0, const QByteArray& MensagemRodape = QByteArray());
    void CancelaDescontoAcrescimoSubTotal(QChar TipoAcrescimoDesconto);
    // A payment: the code trimmed, the observation trimmed on the right and without CR
    // and LF, the value rounded to 2 decimals. EZIVoECFErro "Forma de Pagamento: %s
    // inválida" when the printer has no such method, "Forma de Pagamento: %s \nnão permite
    // Cupom Vinculado" for a linked voucher the method does not allow.
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao = QByteArray(),
                         bool ImprimeVinculado = false, int CodMeioPagamento = 0);
    void EstornaPagamento(const QString& CodFormaPagtoEstornar, const QString& CodFormaPagtoEfetivar, double Valor,
                          const QByteArray& Observacao = QByteArray());
    // Closes the coupon. The observation (the kept footer message when empty), the
    // consumer's lines when not sent yet, "|" and CR LF as line feeds, GetRodapePaf before
    // it, fitted to Colunas and NumMaxLinhasRodape lines when that is above 0; the driver
    // gets it with its tags translated in the printer's code page. Afterwards the kept
    // message, the consumer and the footer information (InfoRodapeCupom->Clear) are emptied.
    void FechaCupom(const QByteArray& Observacao = QByteArray(), int IndiceBMP = 0);
    // The PAF footer of the coupon from InfoRodapeCupom: the MD5 line, the document
    // numbers, the fuel, restaurant, state programme and approximate-tax lines and the
    // plate, trimmed. Empties the fuel list. May read the printer (programmes, taxes).
    QString GetRodapePaf();

    // A complete non-fiscal receipt (the driver builds it through the steps below).
    void NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                           const QByteArray& Obs = QByteArray(), int IndiceBMP = 0);
    void AbreNaoFiscal(const QString& CPF_CNPJ = QString(), const QString& Nome = QString(),
                       const QString& Endereco = QString());
    // EZIVoECFErro "Comprovante não fiscal: %s inválido" when the printer has no such totaliser.
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs = QByteArray());
    void CancelaItemNaoFiscal(int AItem);
    void SubtotalizaNaoFiscal(double DescontoAcrescimo = 0, const QByteArray& MensagemRodape = QByteArray());
    void EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao = QByteArray(),
                                  bool ImprimeVinculado = false);
    void FechaNaoFiscal(const QByteArray& Observacao = QByteArray(), int IndiceBMP = 0);
    void CancelaNaoFiscal();
    // A withdrawal or top-up receipt: the value rounded to 2 decimals, the observation
    // trimmed on the right, empty descriptions "SANGRIA"/"SUPRIMENTO" and "DINHEIRO".
    void Sangria(double Valor, const QByteArray& Obs = QByteArray(), const QString& DescricaoCNF = QString(),
                 const QString& DescricaoFPG = QString(), int IndiceBMP = 0);
    void Suprimento(double Valor, const QByteArray& Obs = QByteArray(), const QString& DescricaoCNF = QString(),
                    const QString& DescricaoFPG = QString(), int IndiceBMP = 0);
    // Reverses the open credit or debit vouchers (all, or only the last); how many.
    int EstornaCCD(bool Todos = true);

    // ---- readings, management reports, linked vouchers and the DAV printout
    // Each runs in the frame of ExecutaOperacao with the steps of its own contract. The
    // document steps declared above run in it too, now with these steps:
    //  - AbreRelatorioGerencial: the RFD's parameter check and the grand-total check (serial
    //    cache emptied), Indice remembered for the retry below, OnAntes-, OnError- and
    //    OnDepoisAbreRelatorioGerencial with Indice, the mirror ("RELATORIO GERENCIAL") and the
    //    RFD ("RG").
    //  - LinhaRelatorioGerencial: with MaxLinhasBuffer above 0 the decoded text is wrapped to
    //    Colunas (CR LF as LF, a cut right after a "<" moved two characters on, every line
    //    ending in LF) and sent in blocks of at most MaxLinhasBuffer lines, each under its own
    //    label. A block the printer refuses is sent once more when the printer then reports
    //    estLivre (read with TimeOut raised to at least 5 s; TimeOut is restored in every
    //    case), after reopening the report opened last; otherwise EZIVoECFErro with the
    //    refusal's message. The mirror gets Linha as given, wrapped to its own columns.
    //  - LinhaCupomVinculado: with MaxLinhasBuffer above 0 the wrapped lines go in blocks of
    //    lines ending in CR LF: the first line alone, then MaxLinhasBuffer lines at a time; no
    //    retry. The mirror as for LinhaRelatorioGerencial.
    //  - FechaRelatorio: OnAntes-, OnError- and OnDepoisFechaRelatorio; the mirror's footer
    //    when the state changed (read only while the mirror is in use). No RFD step.
    //  - AbreCupomVinculado with CodComprovanteNaoFiscal: the mirror ("CUPOM VINCULADO") and
    //    the RFD ("CC"); no grand-total check and no events.
    //  - PulaLinhas: NumLinhas line breaks in the mirror.
    //  - TraduzirTag, TraduzirTagBloco: what the driver leaves untranslated (and everything
    //    with IgnorarTagsFormatacao) keeps a text form: "</linha_simples>" Colunas hyphens,
    //    "</linha_dupla>" Colunas equals signs, "</pular_linhas>" LinhasEntreCupons line
    //    feeds; the content of "<ad>", "<ae>" and "<ce>" right-aligned, left-aligned or
    //    centred in Colunas (half the free width, rounded down, on the left), cut to Colunas.
    using TZIVoECFOnRelatorioGerencial = std::function<void(int Indice)>;
    using TZIVoECFOnErrorAbreRelatorioGerencial = std::function<void(bool& Tratado, int Indice)>;
    TZIVoNotifyEvent OnAntesLeituraX, OnDepoisLeituraX;
    TZIVoECFEventoOnError OnErrorLeituraX;
    TZIVoNotifyEvent OnAntesReducaoZ, OnDepoisReducaoZ;
    TZIVoECFEventoOnError OnErrorReducaoZ;
    TZIVoECFOnRelatorioGerencial OnAntesAbreRelatorioGerencial, OnDepoisAbreRelatorioGerencial;
    TZIVoECFOnErrorAbreRelatorioGerencial OnErrorAbreRelatorioGerencial;
    TZIVoNotifyEvent OnAntesAbreCupomVinculado, OnDepoisAbreCupomVinculado;
    TZIVoECFEventoOnError OnErrorAbreCupomVinculado;
    TZIVoNotifyEvent OnAntesFechaRelatorio, OnDepoisFechaRelatorio;
    TZIVoECFEventoOnError OnErrorFechaRelatorio;

    // "LeituraX": the RFD's parameter check, the events, the mirror ("LEITURA X") and the
    // RFD ("LX"), after which RespostaComando is the reading's reply again.
    void LeituraX();
    // "ReducaoZ( date and time )". With the RFD, its parameter check and the Z data read
    // before the reduction. Whatever the before event and the driver did (an error event
    // may take the driver's error), a state other than the one before means the day was
    // closed: the mirror ("REDUCAO Z") and the RFD's day closing with that data run, also
    // while an error is on its way to the caller. OnDepoisReducaoZ only without an error.
    void ReducaoZ(const QDateTime& DataHora = QDateTime());
    // A linked voucher of a payment: Valor rounded to 2 decimals, CodFormaPagto trimmed;
    // "AbreCupomVinculado( COO , CodFormaPagto , Valor )"; the grand-total check (serial
    // cache emptied), the events, the driver with no non-fiscal receipt code, the mirror
    // ("CUPOM VINCULADO") and the RFD ("CC").
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, double Valor);
    // A whole linked voucher in Vias copies through the driver base (which opens it with
    // the AbreCupomVinculado above that takes CodComprovanteNaoFiscal): Valor rounded to 2
    // decimals, CodFormaPagto trimmed; "CupomVinculado( COO , CodFormaPagto , [CodCNF , ]
    // Valor , the report's lines each ending in CR LF , Vias )".
    void CupomVinculado(const QString& COO, const QString& CodFormaPagto, double Valor, const QStringList& Relatorio,
                        int Vias);
    void CupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                        double Valor, const QStringList& Relatorio, int Vias);
    // A whole management report in Vias copies through the driver base;
    // "RelatorioGerencial( the report's lines each ending in CR LF , Vias , Indice )".
    void RelatorioGerencial(const QStringList& Relatorio, int Vias, int Indice);

    // Pass-through operations: the label, then the driver's operation of the same name.
    // Numbers in labels as FloatToStr, booleans "-1"/"0", dates as the short date.
    // "EnviaComando( cmd )": the printer's raw reply, with the driver's own time-out.
    QByteArray EnviaComando(const QByteArray& cmd);
    // "EnviaComando( cmd, lTimeOut )": with TimeOut raised to at least lTimeOut seconds.
    QByteArray EnviaComando(const QByteArray& cmd, int lTimeOut);
    bool ChequePronto();  // "ChequePronto"
    void AbreGaveta();    // "AbreGaveta"
    // "GavetaAberta"; the driver's answer inverted with GavetaSinalInvertido.
    bool GavetaAberta();
    void ImpactoAgulhas(int NivelForca);  // "ImpactoAgulhas( NivelForca )"
    // Observacao without its trailing blanks and without any CR or LF, Valor rounded to 2
    // decimals; "ImprimeCheque( Banco , Valor , Favorecido , Cidade , Data , Observacao )".
    void ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido, const QString& Cidade,
                       const QDateTime& Data, const QString& Observacao);
    QByteArray LeituraCMC7();  // "LeituraCMC7": the cheque's CMC-7 line
    // "LeituraXSerial( Linhas )": the X reading's lines, converted from the printer's code page.
    void LeituraXSerial(QStringList& Linhas);
    // The X reading's lines saved to NomeArquivo (a program path, see CaminhoLocal) in
    // Windows-1252, each ending in CR LF; EZIVoECFErro when the file cannot be written.
    void LeituraXSerial(const QString& NomeArquivo);
    void MudaHorarioVerao();                    // "MudaHorarioVerao": toggles
    void MudaHorarioVerao(bool EHorarioVerao);  // "MudaHorarioVerao( EHorarioVerao )"
    void MudaArredondamento(bool Arredondar);   // "MudaArredondamento( Arredondar )"
    void PreparaTEF();                          // "PreparaTEF"
    void SegundaViaVinculado();                 // "SegundaViaVinculado()"
    void ReimpressaoVinculado();                // "ReimpressaoVinculado()"
    // "ProgramarBitmapPromocional(AIndice,APathArquivo,Direita|Esquerda|Centro)"
    void ProgramarBitmapPromocional(int AIndice, const QByteArray& APathArquivo, TZIVoAlinhamento AAlinhamento);
    QByteArray RetornaInfoECF(const QString& Registrador);  // "RetornaInfoECF(Registrador)"
    bool DecodificaTexto(QChar Operacao, const QString& Texto, QString& Resposta);  // "DecodificaTexto"

    // The DAV printout: each call builds its lines in the tag language and prints them with
    // one LinhaRelatorioGerencial(text, 0), the lines joined by CR LF. DAV_Abrir zeroes the
    // item count and total, prints the heading, the notices, the addressee and the repair
    // object and vehicle blocks (values cut to 38 characters where the layout says so) in
    // management report AIndice (opened first). DAV_RegistrarItem and DAV_Fechar need
    // Estado estRelatorio, else EZIVoECFErro "Efetue a abertura do DAV antes de continuar."
    // and nothing printed. An item's total is AVlrUnitario x AQuantidade + AVlrAcrescimo -
    // AVlrDesconto; a cancelled item counts but adds nothing. DAV_Fechar prints the count and
    // "Valor Total" (the items' total less AVlrDesconto plus AVlrAcrescimo), the document's
    // discount and surcharge and the closing notice, closes the report and zeroes the count
    // and total (kept when printing failed).
    void DAV_Abrir(const QDateTime& AEmissao, const QString& ADescrDocumento, const QString& ANumero,
                   const QString& ASituacao, const QString& AVendedor, const QString& AObservacao,
                   const QString& ACNPJCPF, const QString& ANomeCliente, const QString& AEndereco,
                   const QString& ANumFabricacao, const QString& AMarca, const QString& AModelo, const QString& AAno,
                   const QString& APlaca, const QString& ARenavam, int AIndice);
    void DAV_RegistrarItem(const QString& ACodigo, const QString& ADescricao, const QString& AUnid,
                           double AQuantidade, double AVlrUnitario, double AVlrDesconto, double AVlrAcrescimo,
                           bool ACancelado);
    void DAV_Fechar(const QString& AObservacao, double AVlrDesconto, double AVlrAcrescimo);

    // ---- the PAF-ECF reports (ZIVoECFRelatoriosPAF.cpp; the texts in ZIVoECFRelatoriosPAF.h)
    // Each builds its text for Colunas and prints it once with RelatorioGerencial(text, 1,
    // index). All but PafMF_RelDAVEmitidos first empty the serial cache and run the
    // grand-total check, whose exceptions stop the report before anything is printed.
    // Without an identification or parameters the linked auxiliary file's are used; without
    // one, EZIVoECFErro "IdentificacaoPaf não informado" or "Parâmetros de configuração do
    // Paf-ECF não informados", before anything reaches the printer. Parameters given count
    // as requirement version 0; the auxiliary file's version is the digits of its VersaoER
    // (02.01: 201, from which on only the profile line with the state is printed).
    // (The record classes are those of ZIVoPAFClass.h.)
    void PafMF_RelMeiosPagamento(const TZIVoECFFormasPagamento& AFormasPagamento, const QString& ATituloRelatorio,
                                 int AIndiceRelatorio);
    void PafMF_RelDAVEmitidos(const class TZIVoECFDAVs& DAVsEmitidos, const QString& TituloRelatorio,
                              int IndiceRelatorio);
    void PafMF_RelIdentificacaoPafECF(const class TZIVoECFIdentificacaoPAF* IdentificacaoPaf, int IndiceRelatorio);
    void PafMF_RelParametrosConfiguracao(const class TZIVoECFInfoPaf* AInfoPafECF, int AIndiceRelatorio);
    void PafMF_RelParametrosConfiguracao(const QString& APerfilRequisitos, int AIndiceRelatorio);

private:
    // The serial cache emptied and the grand-total check of the PAF-ECF reports.
    void VerificaGTRelatorioPAF();

private:
    // One block of report text to the driver, with the retry of LinhaRelatorioGerencial.
    void EnviaLinhaRelatorio(const QByteArray& Bloco, int IndiceBMP);
    // A document of its own in the mirror: the header block, the heading Titulo and, with
    // Rodape, the footer block.
    void MemoDocumento(const char* Operacao, const char* Titulo, bool Rodape);
    // The mirror's group of a report or voucher line: Linha as given, wrapped to its columns.
    void MemoLinhasRelatorio(const char* Operacao, const QByteArray& Linha);
    // The day closing of the linked RFD with the Z data read before the reduction.
    void RFDReducaoZ(const QString& DadosReducaoZ);
    // The DAV's lines, each ending in CR LF, as one report text.
    void ImprimeLinhasDAV(const QStringList& Linhas);
    void VerificaDAVAberto();

    int FDAVItemCount = 0;  // items printed since DAV_Abrir
    double FDAVTotal = 0;   // total of the items not cancelled

private:
    struct TItemVenda;
    // The item checks of VendeItem and VendeItemEx, then Driver in the frame and the item's conclusion.
    void VendeItemNoFrame(TItemVenda& Item, const std::function<void(const TItemVenda&)>& Driver);
    void ConcluiVendaItem(const TItemVenda& Item);
    // The step of Sangria and Suprimento.
    void NaoFiscalDeCaixa(const char* Operacao, double Valor, const QByteArray& Obs, const QString& DescricaoCNF,
                          const QString& DescricaoFPG, int IndiceBMP, bool EhSangria);
    // The payment method of a payment: the checks and their messages.
    TZIVoECFFormaPagamento* FormaPagamentoDoPagamento(const QString& Codigo, bool ImprimeVinculado);
    // The side checks of an operation that opens a document: the RFD's parameter check
    // (with ParametrosRFD, while RFDLigado), the serial cache emptied, the grand-total check.
    void VerificaAberturaDocumento(bool ParametrosRFD);

    // The receipt mirror's entry points (ZIVoECFEspelho.cpp); each group is rendered and
    // delivered by MemoAdicionaTexto.
    void MemoAbreDocumento();
    void MemoLinhaTitulo(const QString& Texto);
    void MemoAdicionaTexto(const QString& Linhas);
    void MemoSubtotal(double DescontoAcrescimo);
    void MemoPagamento(const QString& Descricao, const QString& Observacao, double Valor);
    // A new receipt: the consumer's line and a rule when CPF_CNPJ is not blank, the title.
    void MemoInicioDocumento(const QString& CPF_CNPJ, const QString& Titulo);

    // Points the auxiliary-file and RFD links fill (empty until then); the RFD ones only
    // run while RFDLigado.
    void AACVerificaReCarregarArquivo();
    void RFDVerificaParametros();
    void RFDAbreCupom();
    void RFDVendeItem(const QString& Codigo, const QString& Descricao, double Qtd, double ValorUnitario,
                      const QString& Unidade, double ValorDescAcres, const QString& Aliquota);
    void RFDCancelaItemVendido(int NumItem);
    void RFDSubTotalizaCupom(double DescontoAcrescimo);
    void RFDEfetuaPagamento(const QString& DescricaoFormaPagto, double Valor);
    void RFDFechaCupom();
    void RFDCancelaCupom(int COO);
    void RFDDocumento(const QString& Denominacao);

    QByteArray fsMensagemRodape;       // the footer message kept from the subtotal
    bool fsRegistrouRFDCNF = false;    // AbreNaoFiscal registered the receipt in the RFD
    // ---- the receipt mirror (ZIVoECFEspelho.cpp)
    // MemoAdicionaTexto renders a group: line ends made CR LF, the variables replaced, each
    // line rendered as HTML (fsMemoHTML) or as plain text of fsMemoColunas; then the memo
    // gets it as one entry and OnBobinaAdicionaLinhas gets it with fsMemoOperacao.
    // "<code>name</code>": data, hora (the clock's), numcupom and numcoo, numserie,
    // numseriemfd, numecf (the printer's), zivo (the version); any other name is itself in
    // lower case. A printer that fails to answer leaves the value empty and the error in
    // the command log: the document it printed stays printed.
    QString MemoTrocaVariaveis(const QString& Linha);
    QString MemoValorVariavel(const QString& Nome);
    // The default layout text: header, item headings and mask, footer, format.
    QStringList MemoParamsPadrao() const;

    // the layout (read from MemoParams by MemoLeParams) and the operation of the groups
    QString fsMemoOperacao;
    int fsMemoColunas = 48;
    bool fsMemoHTML = true;
    int fsMemoHTMLTitleSise = 2;
    QString fsMemoHTMLFont = QStringLiteral("<font size=\"2\" face=\"Lucida Console\">");
    QString fsMemoCabecalho;
    QString fsMemoRodape;
    QString fsMemoCabItens;
    QString fsMemoMascItens = QStringLiteral(
        "III CCCCCCCCCCCCCC DDDDDDDDDDDDDDDDDDDDDDDDDDDDDQQQQQQQQ UU x VVVVVVVVVVVVV AAAAAA TTTTTTTTTTTTT");
    QStringList fsMemoParams = MemoParamsPadrao();  // built from the defaults above
    // The elaborated name declares Qt's memo class without its header.
    class QPlainTextEdit* fsMemoBobina = nullptr;
    QMetaObject::Connection fsConexaoMemoBobina;  // watches the memo's destruction

public:
    // The memo that receives the mirror (not owned), one appended entry per group. The
    // same memo does nothing; the link goes when the memo is destroyed.
    QPlainTextEdit* MemoBobina() const { return fsMemoBobina; }
    void SetMemoBobina(QPlainTextEdit* Valor);
    // The layout as INI text, one line per item (the default from MemoParamsPadrao). The
    // writer copies the given lines; a change counts from the next document.
    QStringList& MemoParams() { return fsMemoParams; }
    const QStringList& MemoParams() const { return fsMemoParams; }
    void SetMemoParams(const QStringList& Valor) { fsMemoParams = Valor; }
    // Reads the layout from MemoParams, in memory only: [Formato] Colunas, HTML,
    // HTML_Title_Size, HTML_Font and [Cabecalho_Item] MascaraItem, each defaulting to the
    // current value; the blocks [Cabecalho], [Rodape] and [Cabecalho_Item] from LIN000,
    // LIN001, ... each followed by CR LF, up to the first key missing.
    void MemoLeParams();
    // Each group as the operation composed it, before rendering, with its operation name.
    // For inspection (tests, diagnostics); it does not put the mirror in use.
    TZIVoECFBobinaAdicionaLinhas OnMemoGrupo;

private:
    // The label Rotulo, only when none is pending.
    void RotuloSeLivre(const char* Rotulo);
    void Rotulo(const char* Rotulo) { SetComandoLOG(QByteArray(Rotulo)); }
    // Whether the current driver is the linked virtual printer's.
    bool DriverDoVirtual() const;
    // Points later parts fill: the side checks of an operation, the grand-total check and
    // update, the receipt mirror and the RFD.
    void VerificacoesLaterais(bool AbreDocumento);
    void DoVerificaValorGT();
    void DoAtualizarValorGT();
    bool MemoAtivo() const;
    bool RFDLigado() const;
    void AtivarRFD();
    void DesativarRFD();

    std::unique_ptr<TZIVoDevice> fsDevice;
    std::unique_ptr<TZIVoTagProcessor> fsTagProcessor;
    std::unique_ptr<TZIVoECFConfigBarras> fsConfigBarras;
    // The driver in use: the component's own (fsDriverProprio) or, under ecfECFVirtual,
    // the one the virtual printer keeps and frees.
    TZIVoECFClass* fsECF = nullptr;
    std::unique_ptr<TZIVoECFClass> fsDriverProprio;
    IZIVoECFVirtual* fsECFVirtual = nullptr;
    QMetaObject::Connection fsConexaoECFVirtual;  // watches the virtual printer's destruction
    TZIVoRFD* fsRFD = nullptr;
    QMetaObject::Connection fsConexaoRFD;  // watches the RFD's destruction
    TZIVoECFModelo fsModelo = ecfNenhum;
    bool fsAtivo = false;
    bool fsProcurandoECF = false;
    bool fsProcurandoPorta = false;
    bool fsIdentificarOperador = true;
    TZIVoECFEstado fpUltimoEstadoObtido = estNaoInicializada;
    QColor fsFormMsgColor;
    QFont fsFormMsgFonte;
    QColor fsFormMsgCorFonte;

    // kept for the operations of the open documents
    int fsIndiceGerencial = 0;  // the management report opened last
    QString fsNumSerieCache;    // the serial number read by the grand-total check
    bool fsQuebraLinhaRodape = false;
    bool fsGavetaSinalInvertido = false;
    bool fsVerificarApenasNumeroSerieNoAAC = false;

    // the receipt mirror's counters
    int fsMemoItens = 0;
    double fsSubTotalPagto = 0;
    double fsTotalPago = 0;
};

// The per-day file name of one printer, twelve characters: RFDID cut or filled with "1"
// to 3, the last 5 characters of NumeroSerie trimmed and filled with "0" on the left,
// ".", and day, month and two-digit year each as one base-36 digit ("Z" from 35 up).
// ("BE", "...12345", 13/12/2026) gives "BE112345.DCQ".
QString GerarNomeArquivoECF(const QString& RFDID, const QString& NumeroSerie, const QDate& Data);

// The component a driver works for: for a driver of the virtual printer the component
// linked to it, for any other its owner; null for null.
TZIVoECF* ObterComponenteECF(const TZIVoECFClass* Driver);
