#pragma once

// The virtual fiscal printer: TZIVoECFVirtualClass, a driver that keeps every counter,
// total, table and the document in progress in memory and in a state file of INI text
// instead of a printer, and TZIVoECFVirtual, the component that owns that driver and
// links it to one TZIVoECF. With the model ecfECFVirtual the fiscal printer component
// uses the linked virtual printer's driver; no port is opened.
//
// The document in progress is TZIVoECFVirtualClassCupom: sold items, payments,
// non-fiscal items and, per tax rate, the totals on which a discount or surcharge on the
// subtotal is prorated.

#include "ZIVoECFClass.h"
#include "ZIVoECFVirtualCupom.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>

class TIniFile;
class TZIVoECFVirtual;
class TZIVoECFVirtualClass;
class TZIVoECFVirtualClassCupom;

// ---------------------------------------------------------------------------

// The state as lines of INI text; a handler that sets Tratado (which comes in false)
// takes over reading or writing the file.
using TZIVoECFVirtualLerGravarINI = std::function<void(QStringList& ConteudoINI, bool& Tratado)>;
// Before a coupon is cancelled: the COO to cancel and the receipt in memory;
// PermiteCancelamento comes in true.
using TZIVoECFVirtualQuandoCancelarCupom =
    std::function<void(int NumCOOCancelar, TZIVoECFVirtualClassCupom* CupomVirtual, bool& PermiteCancelamento)>;

// The virtual printer's driver. Its state lives in memory and in the state file
// (Windows-1252, CR LF), read at every activation and written whole, through a temporary
// file beside it, after every change: section "Variaveis" with the counters and totals,
// the receipt's sections and the tables "Formas_Pagamento", "Relatorios_Gerenciais",
// "Comprovantes_nao_Fiscais" and "Aliquotas" (keys "00", "01" ..., growing past two
// digits). Numbers are written with a decimal ',' and read with ',' or '.', dates as
// "dd/mm/yyyy", booleans as "1"/"0", whatever the machine's locale. The file is not
// locked: two drivers with one NumECF in one folder share it.
//
// The Ao... operations are hooks a derived driver fills in (they do nothing here).
class TZIVoECFVirtualClass : public TZIVoECFClass {
    friend class TZIVoECFVirtual;

public:
    // ModeloStr "ECFVirtual", the consumer identified in the footer, no footer lines,
    // ArredondaItemMFD on, DiaMovimento now; an empty receipt.
    explicit TZIVoECFVirtualClass(TZIVoECFVirtual* AECFVirtual);
    ~TZIVoECFVirtualClass() override;

    // The component that owns the driver.
    TZIVoECFVirtual* ECFVirtual() const { return fpECFVirtual; }
    // The document in progress (also the last one, after it was closed).
    TZIVoECFVirtualClassCupom* Cupom() const { return fpCupom.get(); }
    QString ChaveCupom() const;
    void SetChaveCupom(const QString& Valor);

    // ---- settings, not kept in the state file
    // The state file; empty: the default (NomeArqINIPadrao).
    QString NomeArqINI() const { return fpNomeArqINI; }
    void SetNomeArqINI(const QString& Valor) { fpNomeArqINI = Valor; }
    // "zivoecf" with NumECF as three digits and ".ini" in the program folder.
    QString NomeArqINIPadrao() const;
    void SetNumSerie(const QString& Valor);
    // Held between 1 and 999.
    void SetNumECF(int Valor);
    void SetNumCRO(int Valor);
    void SetCNPJ(const QString& Valor) { fpCNPJ = Valor; }
    void SetIE(const QString& Valor) { fpIE = Valor; }
    void SetIM(const QString& Valor) { fpIM = Valor; }
    void SetColunas(int Valor) { fpColunas = Valor; }

    // ---- events (see the types above)
    TZIVoECFVirtualLerGravarINI QuandoGravarArqINI;
    TZIVoECFVirtualLerGravarINI QuandoLerArqINI;
    TZIVoECFVirtualQuandoCancelarCupom QuandoCancelarCupom;

    // Reads the whole state: QuandoLerArqINI when assigned, and unless it took over, the
    // file (made with the first state when missing); then INItoClass.
    void LeArqINI();
    // Writes the whole state: ClasstoINI, QuandoGravarArqINI when assigned, and unless it
    // took over, the file.
    void GravaArqINI();
    // With ArredondaItemMFD: to 2 decimals by ABNT NBR 5891 (an exact half, within 0.00001,
    // to the even digit); else cut to 2 decimals. Negatives by their absolute value.
    double RoundECF(double AValue) const;

    // ---- base operations
    // Opens no port (the base activation only for a driver without a virtual component);
    // reads the state and upgrades old tables. A failure deactivates and raises again.
    void Ativar() override;
    // Each logs its name and reads the whole state again.
    void CarregaAliquotas() override;
    void CarregaFormasPagamento() override;
    void CarregaRelatoriosGerenciais() override;
    void CarregaComprovantesNaoFiscais() override;
    // Each logs its name and calls its Carrega... operation.
    void LerTotaisAliquota() override;
    void LerTotaisFormaPagamento() override;
    void LerTotaisRelatoriosGerenciais() override;
    void LerTotaisComprovanteNaoFiscal() override;
    using TZIVoECFClass::AchaICMSAliquota;
    // The base's, after logging the command text (its name when there is none).
    TZIVoECFAliquota* AchaICMSAliquota(QString& AliquotaICMS) override;
    // Posicao is not used. A rate of the same percentage and kind already there does
    // nothing; a new one gets Indice count + 1 (two digits); Tipo 'T' or 'S' (any case).
    void ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao) override;
    // Descricao trimmed and cut to 20 characters (given back); one already there (trimmed,
    // any case) does nothing; a new method gets Indice = count before adding (two digits).
    void ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao) override;
    // As ProgramaFormaPagamento, Indice = count + 1.
    void ProgramaRelatorioGerencial(QByteArray& Descricao, const QString& Posicao) override;
    // As ProgramaRelatorioGerencial; Tipo upper-cased, "V" when empty; PermiteVinculado
    // for "V".
    void ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao) override;
    // The operator, saved with the next state write.
    void IdentificaOperador(const QString& Nome) override;
    // "PAF" := NomeVersao, then "|" (only after a text) and MD5 when MD5 is not empty.
    void IdentificaPAF(const QString& NomeVersao, const QString& MD5) override;
    // Tags stay in the text.
    QByteArray TraduzirTag(const QByteArray& ATag) override;
    QByteArray TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo) override;
    // Flips "HorarioVerao" and saves; a failing save flips it back and raises again.
    void MudaHorarioVerao() override;
    // Logs the command text; flips when EHorarioVerao differs.
    void MudaHorarioVerao(bool EHorarioVerao) override;

    // ---- documents. Each logs the command text the component prepared (else its name),
    // refuses with EZIVoECFErro before anything changes, then changes the receipt, the
    // tables and the state, calls its hook and saves; a failure after the checks reads the
    // last saved state back and raises again. The state key with ISSQN in its name takes
    // the amounts of 'S' rates, its twin those of 'T' rates (the kind of the printer's rate
    // at the item's AliqPos). "GrandeTotal" and "VendaBruta" are never lowered by a
    // cancellation, except of an item surcharge.

    // From estLivre: an empty receipt, estVenda, "NumCCF" + 1, a new document.
    void AbreCupom() override;
    // In estVenda: the item under the rate of index AliquotaECF ("Aliquota XX Inválida"),
    // its gross total on "GrandeTotal" and "VendaBruta", its net total on the rate; a
    // ValorDescontoAcrescimo above 0 goes on as DescontoAcrescimoItemAnterior of the item.
    void VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                   double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                   const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                   int CodDepartamento) override;
    // NumItem 0: the last item. "%": the amount is RoundECF(gross x value / 100); else the
    // value is the amount and its percentage of the gross (2 decimals, half to even) must
    // stay below 100 ("DESCONTO maior do que 99,99%"). "D" is a discount, anything else a
    // surcharge; one per item.
    void DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                       const QString& TipoDescontoAcrescimo, int NumItem) override;
    // NumItem 0: the last item. Takes the item's discount or surcharge back out.
    void CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto) override;
    // The item stays in the receipt with quantity 0; its amount goes to the cancellations
    // of open coupons.
    void CancelaItemVendido(int NumItem) override;
    // In estVenda or estNaoFiscal with a subtotal above 0: the discount (negative) or
    // surcharge prorated over the receipt's rates, the printer's rates carrying the
    // prorated totals; estPagamento.
    void SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape) override;
    // In estPagamento, until the subtotal is paid, with a method of index CodFormaPagto
    // other than "00". Overpaid, the change goes to method "00" and to the receipt as a
    // payment "TROCO". ImprimeVinculado and CodMeioPagamento are not used.
    void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                         bool ImprimeVinculado, int CodMeioPagamento) override;
    // In estPagamento, paid to within 0.001: estLivre. The receipt stays in memory (the
    // last coupon, for its cancellation and its linked vouchers).
    void FechaCupom(const QByteArray& Observacao, int IndiceBMP) override;
    // Cancels the receipt in memory whatever COO is given (0: the current one), once
    // QuandoCancelarCupom, or without it VerificaPodeCancelarCupom, allows it. A closed
    // coupon's cancellation is a document of its own ("NumCupom" + 1). Its amounts leave
    // the rates, discounts, surcharges, payment methods and non-fiscal kinds and go to the
    // cancellation counters; estLivre.
    void CancelaCupom(int NumCOOCancelar) override;

    // From estLivre: an empty receipt, estNaoFiscal, a new document.
    void AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco) override;
    // In estNaoFiscal, Valor above 0, the kind of index CodCNF: an item on the receipt and
    // on the kind's total.
    void RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs) override;
    // No log and no state check: the item's value to 0, out of its kind's total and into
    // "CNFCanceladosTotal".
    void CancelaItemNaoFiscal(int AItem) override;
    // Whatever the state: estLivre.
    void FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP) override;
    // (Suprimento too, through the base.) A non-fiscal receipt of the kind described
    // DescricaoCNF (exact, any case) with one item of Valor and no payment; DescricaoFPG is
    // not used. A step that fails cancels the receipt and raises its error.
    void Sangria(double Valor, const QByteArray& Obs, const QString& DescricaoCNF, const QString& DescricaoFPG,
                 int IndiceBMP) override;

    // From estLivre, estRequerZ or estRequerX: report Indice (below 2: 1) as two digits;
    // "NumGNF", "NumGRG", "NumCER" and the report's Contador + 1; estRelatorio.
    void AbreRelatorioGerencial(int Indice) override;
    // The lines are not kept: logged only.
    void LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP) override;
    void LinhaCupomVinculado(const QByteArray& Linha) override;
    void CortaPapel(bool CorteParcial) override;
    // From estLivre, after a coupon paid with method CodFormaPagto that allows a linked
    // voucher: COO taken as six digits, "NumGNF" and "NumCDC" + 1, estRelatorio. The
    // receipt stays.
    void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                            double Valor) override;
    // In estRelatorio: estLivre (a report opened while the day waited for its Leitura X
    // leaves it waiting: estBloqueada, which a later day reads as estRequerX); otherwise
    // nothing.
    void FechaRelatorio() override;
    // From estLivre or estRequerX (which starts the day): "LeiturasX" + 1, estLivre.
    void LeituraX() override;
    // From estLivre (closes the day: estBloqueada) or estRequerZ (the Z of an earlier day:
    // estLivre on a new day of movement today). The day's totals and counters go to 0;
    // "GrandeTotal" and the document counters stay. DataHora goes only to the hook.
    void ReducaoZ(const QDateTime& DataHora) override;

    // ---- read accessors: each logs its label ("GetNumCupom: " ...) and the value.
    // Counters come with leading zeros (NumECF and NumCRO three digits, the others six),
    // money rounded to 2 decimals (an exact half to the even neighbour).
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
    QString UsuarioAtual() override;
    QDateTime DataHoraSB() override;
    QString SubModeloECF() override;
    QString PAF() override;
    QDateTime DataMovimento() override;
    double GrandeTotal() override;
    double VendaBruta() override;
    QString NumCRO() override;
    QString NumCCF() override;
    QString NumGNF() override;
    QString NumGRG() override;
    QString NumCDC() override;
    QString NumCFC() override;
    QString NumGNFC() override;
    QString NumCRZ() override;
    QString NumCOOInicial() override;
    int NumUltItem() override;
    double TotalAcrescimos() override;
    double TotalDescontos() override;
    double TotalAcrescimosISSQN() override;
    double TotalDescontosISSQN() override;
    double TotalCancelamentos() override;
    double TotalCancelamentosISSQN() override;
    double TotalCancelamentosEmAberto() override;
    double TotalCancelamentosEmAbertoISSQN() override;
    double TotalCancelamentosOPNF() override;
    // The Total of the rates in positions 1 to 3 ("F1", "I1", "N1") and 4 to 6 ("FS1",
    // "IS1", "NS1"); 0 when the table is shorter.
    double TotalSubstituicaoTributaria() override;
    double TotalIsencao() override;
    double TotalNaoTributado() override;
    double TotalSubstituicaoTributariaISSQN() override;
    double TotalIsencaoISSQN() override;
    double TotalNaoTributadoISSQN() override;
    // Active: a state beyond estDesconhecido on a day later than "DiaMovimento" asks for the
    // Redução Z (estLivre -> estRequerZ) or the Leitura X (estBloqueada -> estRequerX);
    // estNaoInicializada and estDesconhecido read as estLivre; AoLerEstado; a change is
    // saved. Inactive: the state as it is, nothing written (the state was not read).
    TZIVoECFEstado Estado() override;
    bool HorarioVerao() override;
    bool Arredonda() override;  // ArredondaItemMFD

protected:
    // ---- steps of the state file, for a derived driver to replace
    // At activation: six rates with "FS1", "IS1", "NS1" in positions 4 to 6, and the
    // payment method "00" first, else the table is rebuilt on the defaults (the old first
    // three rate totals, the old first method's total on "01", the other old rows after
    // them) and the state saved.
    virtual void PreparaTabelas();
    virtual void INItoClass(const QStringList& ConteudoINI);
    virtual void ClasstoINI(QStringList& ConteudoINI);
    // The first state: the serial number when empty ("ZIVO01NF", now as "ddmmyyhhnnss",
    // a blank), the default tables, saved.
    virtual void CriarMemoriaInicial();
    virtual void CarregaArquivoEstado(QStringList& ConteudoINI);
    virtual void SalvaArquivoEstado(const QStringList& ConteudoINI);

    // ---- steps of the documents
    // Starts a day: "DiaMovimento" now, "COOInicial" the current COO; does not save.
    virtual void AbreDia();
    // Every new document: refused while today is before "DiaMovimento"; "NumCupom" + 1,
    // "COOFinal" the same; AoAbrirDocumento; saves (a failure reads the state back).
    virtual void AbreDocumento();
    // Without QuandoCancelarCupom: refuses ("Último Documento não é Cupom") when the receipt
    // has no items nor non-fiscal items and no coupon or non-fiscal receipt is open.
    virtual void VerificaPodeCancelarCupom(int NumCOOCancelar);

    // ---- hooks
    virtual void AoAbrirDocumento() {}
    virtual void AoVenderItem(TZIVoECFVirtualClassItemCupom* Item) { (void)Item; }
    // Before an item or a non-fiscal item is cancelled.
    virtual void AoCancelarItem(int NumItem) { (void)NumItem; }
    // Percentual is 0 when the value came as an amount.
    virtual void AoDarDescontoItem(TZIVoECFVirtualClassItemCupom* Item, double Percentual)
    {
        (void)Item;
        (void)Percentual;
    }
    virtual void AoCancelarDescontoItem(TZIVoECFVirtualClassItemCupom* Item, const QString& TipoAcrescimoDesconto)
    {
        (void)Item;
        (void)TipoAcrescimoDesconto;
    }
    virtual void AoSubtotalizar(const QByteArray& MensagemRodape) { (void)MensagemRodape; }
    virtual void AoPagar(TZIVoECFVirtualClassPagamentoCupom* Pagamento) { (void)Pagamento; }
    // A coupon or a non-fiscal receipt is closed.
    virtual void AoFecharDocumento(const QByteArray& Observacao, int IndiceBMP)
    {
        (void)Observacao;
        (void)IndiceBMP;
    }
    virtual void AoCancelarCupom() {}
    virtual void AoEmitirLeituraX() {}
    virtual void AoEmitirReducaoZ(const QDateTime& DataHora) { (void)DataHora; }
    // Each time the state is read, before a changed state is saved.
    virtual void AoLerEstado() {}
    virtual void AoAbrirRelatorio(int Indice) { (void)Indice; }
    virtual void AoAbrirVinculado(const QString& COO, TZIVoECFFormaPagamento* FormaPagamento,
                                  const QString& CodComprovanteNaoFiscal, double SubTotalCupomAnterior, double Valor)
    {
        (void)COO;
        (void)FormaPagamento;
        (void)CodComprovanteNaoFiscal;
        (void)SubTotalCupomAnterior;
        (void)Valor;
    }
    virtual void AoFecharRelatorio() {}
    virtual void AoAbrirNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
    {
        (void)CPF_CNPJ;
        (void)Nome;
        (void)Endereco;
    }
    virtual void AoRegistrarItemNaoFiscal(TZIVoECFVirtualClassCNFCupom* Item) { (void)Item; }
    // Marks the consumer (Consumidor) as sent.
    virtual void MarcaConsumidorEnviado();

    // Writes Texto to the command log.
    void Loga(const QString& Texto);
    // Logs the command text the component prepared, else Operacao.
    void LogaComando(const QString& Operacao);
    // Runs Alteracao; when it fails, the state is read again and the error raised again.
    void AlteraEstado(const std::function<void()>& Alteracao);

    // ---- the state ("Variaveis"); Estado and Operador are the base's
    int fpNumCupom = 0;       // COO
    int fpNumGNF = 0;
    int fpNumGRG = 0;
    int fpNumCDC = 0;
    int fpNumCER = 0;         // management reports since the last Redução Z
    double fpGrandeTotal = 0;
    double fpVendaBruta = 0;
    int fpNumCCF = 0;
    QDateTime fpDiaMovimento;  // only the date is stored
    bool fpHorarioVerao = false;
    int fpReducoesZ = 0;
    int fpLeiturasX = 0;
    int fpCOOInicial = 0;
    int fpCOOFinal = 0;
    int fpCuponsCancelados = 0;
    double fpCuponsCanceladosTotal = 0;
    double fpCuponsCanceladosTotalISSQN = 0;
    int fpCNFCancelados = 0;
    double fpCNFCanceladosTotal = 0;
    int fpCuponsCanceladosEmAberto = 0;
    double fpCuponsCanceladosEmAbertoTotal = 0;
    double fpCuponsCanceladosEmAbertoTotalISSQN = 0;
    double fpTotalDescontos = 0;
    double fpTotalAcrescimos = 0;
    double fpTotalDescontosISSQN = 0;
    double fpTotalAcrescimosISSQN = 0;
    QString fpPAF;

    // ---- settings
    QString fpNomeArqINI;
    QString fpNumSerie;
    int fpNumECF = 1;
    int fpNumCRO = 1;
    QString fpCNPJ = QStringLiteral("01.234.567/0001-22");
    QString fpIE = QStringLiteral("012.345.678.90");
    QString fpIM = QStringLiteral("1234-0");

    std::unique_ptr<TZIVoECFVirtualClassCupom> fpCupom;

private:
    // Reads (each key missing keeps its value) or writes the keys of "Variaveis", in the
    // file's order.
    void TrocaVariaveis(TIniFile& Ini, bool Grava);
    // The default rate and payment-method tables in place of the current ones.
    void CriaAliquotasPadrao();
    void CriaFormasPagamentoPadrao();
    // The rate at Posicao (from 0) of the table; null when the table is shorter.
    TZIVoECFAliquota* AliquotaNaPosicao(int Posicao) const;
    // Logs Rotulo with the text of Valor, returns Valor.
    QString LeTexto(const char* Rotulo, const QString& Valor);
    double LeValor(const char* Rotulo, double Valor);
    // The item NumItem (from 1) of the receipt: "Nenhum Item foi vendido ainda" without
    // items, "Item (NNN) fora da Faixa." outside them.
    TZIVoECFVirtualClassItemCupom* ItemVendido(int NumItem) const;
    // The same in estVenda only ("O Estado nao é \"VENDA\""), NumItem 0 becoming the last item.
    TZIVoECFVirtualClassItemCupom* ItemDoCupomAberto(int& NumItem);
    // Closes a coupon or a non-fiscal receipt: every LF of Observacao as CR LF,
    // MarcaConsumidorEnviado, AoFecharDocumento, estLivre, saved.
    void FechaDocumento(const QByteArray& Observacao, int IndiceBMP);
    // The kind ('T' or 'S') of the printer's rate at Posicao; 'T' past the table.
    QChar TipoAliquota(int Posicao) const;
    // Adds Valor to the Total of the printer's rate at Posicao (none past the table), the
    // result to 2 decimals and never below 0.
    void SomaTotalAliquota(int Posicao, double Valor);

    // The state a management report was opened from, for FechaRelatorio.
    TZIVoECFEstado fpEstadoAntesRelatorio = estLivre;

    TZIVoECFVirtual* fpECFVirtual;
};

// The virtual printer component. It owns its driver (made on first use by
// CriaECFVirtualClass, which a derived component replaces) and links it to one TZIVoECF:
// that component, with the model ecfECFVirtual, uses this driver and gives it its device.
class TZIVoECFVirtual : public QObject, public IZIVoECFVirtual {
    Q_OBJECT
public:
    explicit TZIVoECFVirtual(QObject* AOwner = nullptr);
    // A linked fiscal printer component whose driver is this one's is deactivated and set
    // to ecfNenhum, and the link undone; then the driver goes.
    ~TZIVoECFVirtual() override;

    // The linked fiscal printer component.
    TZIVoECF* ECF() const override { return fpECF; }
    // The same value does nothing. Anything but a TZIVoECF or none raises Exception
    // "ZIVoVirtual.ECF deve ser do tipo TZIVoECF"; a component to leave or to link that is
    // active raises "Não é possível mudar ZIVoECF.ECFVirtual com o componente ativo";
    // both before anything changes. The old component is told to point to no virtual
    // printer, the new one to this one, whose driver takes the new one's device. The link
    // goes by itself when the fiscal printer component is destroyed.
    void SetECF(QObject* Valor);

    TZIVoECFVirtualClass* ECFVirtualClass() const override;
    void AtribuiDevice(TZIVoDevice* Device) override;
    void AtribuiECF(TZIVoECF* Valor) override;

    // ---- kept in the driver
    TZIVoECFVirtualLerGravarINI QuandoGravarArqINI() const { return ECFVirtualClass()->QuandoGravarArqINI; }
    void SetQuandoGravarArqINI(TZIVoECFVirtualLerGravarINI Valor) { ECFVirtualClass()->QuandoGravarArqINI = std::move(Valor); }
    TZIVoECFVirtualLerGravarINI QuandoLerArqINI() const { return ECFVirtualClass()->QuandoLerArqINI; }
    void SetQuandoLerArqINI(TZIVoECFVirtualLerGravarINI Valor) { ECFVirtualClass()->QuandoLerArqINI = std::move(Valor); }
    TZIVoECFVirtualQuandoCancelarCupom QuandoCancelarCupom() const { return ECFVirtualClass()->QuandoCancelarCupom; }
    void SetQuandoCancelarCupom(TZIVoECFVirtualQuandoCancelarCupom Valor)
    {
        ECFVirtualClass()->QuandoCancelarCupom = std::move(Valor);
    }
    int Colunas() const { return ECFVirtualClass()->Colunas(); }
    void SetColunas(int Valor) { ECFVirtualClass()->SetColunas(Valor); }
    // The driver's file, or the default name when it has none (not stored).
    QString NomeArqINI() const;
    void SetNomeArqINI(const QString& Valor) { ECFVirtualClass()->SetNomeArqINI(Valor); }
    QString NumSerie() const { return ECFVirtualClass()->fpNumSerie; }
    void SetNumSerie(const QString& Valor) { ECFVirtualClass()->SetNumSerie(Valor); }
    int NumECF() const { return ECFVirtualClass()->fpNumECF; }
    void SetNumECF(int Valor) { ECFVirtualClass()->SetNumECF(Valor); }
    int NumCRO() const { return ECFVirtualClass()->fpNumCRO; }
    void SetNumCRO(int Valor) { ECFVirtualClass()->SetNumCRO(Valor); }
    QString CNPJ() const { return ECFVirtualClass()->fpCNPJ; }
    void SetCNPJ(const QString& Valor) { ECFVirtualClass()->SetCNPJ(Valor); }
    QString IE() const { return ECFVirtualClass()->fpIE; }
    void SetIE(const QString& Valor) { ECFVirtualClass()->SetIE(Valor); }
    QString IM() const { return ECFVirtualClass()->fpIM; }
    void SetIM(const QString& Valor) { ECFVirtualClass()->SetIM(Valor); }

    void LeArqINI() { ECFVirtualClass()->LeArqINI(); }
    void GravaArqINI() { ECFVirtualClass()->GravaArqINI(); }

protected:
    // The driver factory: a TZIVoECFVirtualClass owned by this component. Called once, on
    // the first use of the driver (a constructor could not reach a derived override).
    virtual TZIVoECFVirtualClass* CriaECFVirtualClass();

private:
    TZIVoECF* fpECF = nullptr;
    QMetaObject::Connection fpConexaoECF;
    mutable std::unique_ptr<TZIVoECFVirtualClass> fpECFVirtualClass;
};
