// The FiscNET driver's documents: coupon, non-fiscal receipt, linked receipts, reports and
// free text, readings printed or read back, the Z data, tags and bar codes.

#include "ZIVoECFFiscNET.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoECFConfigBarras.h"
#include "ProtocoloSerial.h"

namespace {
// Errors are told apart by a piece of their message, so a change in how Envia words a refusal
// would silently disable the fallbacks below.
bool Contem(const Exception& E, const char* Texto) { return E.Message().contains(QLatin1String(Texto)); }

// Text that is no whole number counts as 0. Callers use this as "no usable COO": CancelaCupom does
// not start its reversal rounds with it.
int InteiroOuZero(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// One string searched as a whole, with "|" between names so that a match cannot run across two of
// them.
const char* const ModelosEscPos = "3202DT|X5|ELGIN FIT|ELGIN K|URANO/1FIT LOGGER|ZPM/1FIT LOGGER";
}  // namespace

// Shared by the two opening commands and by the late identification in FechaCupom. Each text is
// cut in characters before it is encoded, and an empty one leaves its parameter out, so an
// unidentified consumer adds nothing to the frame.
void TZIVoECFFiscNET::AddConsumidor(TZIVoECFFiscNETComando& C, const QString& Documento, const QString& Nome,
                                    const QString& Endereco)
{
    C.AddParamString(QStringLiteral("IdConsumidor"), CodificarPaginaDeCodigoECF(Documento.left(29)));
    C.AddParamString(QStringLiteral("NomeConsumidor"), CodificarPaginaDeCodigoECF(Nome.left(30)));
    C.AddParamString(QStringLiteral("EnderecoConsumidor"), CodificarPaginaDeCodigoECF(Endereco.left(80)));
}

// ---- coupon

void TZIVoECFFiscNET::AbreCupom()
{
    TZIVoECFConsumidor* c = Consumidor();
    AddConsumidor(Cmd(QStringLiteral("AbreCupomFiscal"), 10), c->Documento(), c->Nome(), c->Endereco());
    Envia();
    // Only reached when Envia did not throw. It tells FechaCupom that the consumer's data already
    // went out with the opening.
    c->SetEnviado(true);
    fsEmPagamento = false;
}

void TZIVoECFFiscNET::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF, double Qtd,
                                double ValorUnitario, double ValorDescontoAcrescimo, const QString& Unidade,
                                const QString& TipoDescontoAcrescimo, const QString& DescontoAcrescimo,
                                int CodDepartamento)
{
    // Two characters at most: "UNID" goes out as "UN".
    const QString unidade = AlinhaEsquerda(Unidade, 2).left(2);
    bool ok = false;
    const int aliquota = AliquotaECF.trimmed().toInt(&ok);
    // The rate must be the printer's numeric code. " 3 " is accepted as 3, while "T18" is refused
    // here, before anything is sent.
    if (!ok)
        throw EZIVoECFCMDInvalido(QStringLiteral("Aliquota Inválida: ") + AliquotaECF);
    int departamento = CodDepartamento;
    bool departamentoPorArredondar = false;
    // Rounding per item is wanted but the printer does not report it, so department 1 is tried.
    // This happens only when the caller gave no department (-1), and the flag remembers that the 1
    // was not the caller's choice.
    if (departamento == -1 && ArredondaItemMFD() && !Arredonda()) {
        departamento = 1;
        departamentoPorArredondar = true;
    }
    // The command is rebuilt on every round, since Cmd gives it a new number and clears the
    // parameters. Each fallback disables its own condition, so the item is sent three times at
    // most: once as planned, once without the department, once under the other command name.
    for (;;) {
        TZIVoECFFiscNETComando& c =
            Cmd(fsComandoVendeItem.isEmpty() ? QStringLiteral("VendeItem") : fsComandoVendeItem);
        if (departamento != -1)
            c.AddParamInteger(QStringLiteral("CodDepartamento"), departamento);
        c.AddParamInteger(QStringLiteral("CodAliquota"), aliquota);
        c.AddParamString(QStringLiteral("CodProduto"), CodificarPaginaDeCodigoECF(Codigo.left(48)));
        c.AddParamString(QStringLiteral("NomeProduto"), CodificarPaginaDeCodigoECF(Descricao.left(200)));
        c.AddParamDouble(QStringLiteral("PrecoUnitario"), ValorUnitario);
        c.AddParamDouble(QStringLiteral("Quantidade"), Qtd);
        c.AddParamString(QStringLiteral("Unidade"), CodificarPaginaDeCodigoECF(unidade));
        try {
            Envia();
            break;
        } catch (const Exception& e) {
            // 8031 counts only against the department chosen above; with a department from the
            // caller the error goes up. Item rounding is switched off as well, so the next items
            // do not repeat the refused attempt.
            if (departamentoPorArredondar && Contem(e, "8031")) {
                SetArredondaItemMFD(false);
                departamento = -1;
                departamentoPorArredondar = false;
            } else if (fsComandoVendeItem.isEmpty() && Contem(e, "ComandoInexistente"))
                fsComandoVendeItem = QStringLiteral("VendaDeItem");
            else
                throw;
        }
    }
    // Sent as a separate command after the sale. If it fails, the exception leaves this method
    // with the item already sold.
    if (ValorDescontoAcrescimo > 0)
        DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
    fsEmPagamento = false;
}

void TZIVoECFFiscNET::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const QString& DescontoAcrescimo,
                                                    const QString& TipoDescontoAcrescimo, int NumItem)
{
    // There is one command for both directions and the sign tells them apart: a discount of 1.50
    // goes out as "-1,5", a surcharge as "1,5".
    const double valor = DescontoAcrescimo.toUpper() == QLatin1String("D") ? -ValorDescontoAcrescimo
                                                                            : ValorDescontoAcrescimo;
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("AcresceItemFiscal"));
    c.AddParamBool(QStringLiteral("Cancelar"), false);
    if (NumItem > 0)
        c.AddParamInteger(QStringLiteral("NumItem"), NumItem);
    c.AddParamDouble(TipoDescontoAcrescimo == QLatin1String("%") ? QStringLiteral("ValorPercentual")
                                                                 : QStringLiteral("ValorAcrescimo"),
                     valor);
    Envia();
}

void TZIVoECFFiscNET::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    Q_UNUSED(MensagemRodape);
    // Set before the command and also when there is nothing to add, because a zero value sends
    // nothing at all to the printer.
    fsEmPagamento = true;
    if (DescontoAcrescimo != 0) {
        TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("AcresceSubtotal"));
        c.AddParamBool(QStringLiteral("Cancelar"), false);
        c.AddParamDouble(QStringLiteral("ValorAcrescimo"), DescontoAcrescimo);
        Envia();
    }
}

void TZIVoECFFiscNET::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                      bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    // Converted before Cmd, so a code that StrToInt rejects does not start a command.
    const int codigo = StrToInt(CodFormaPagto);
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("PagaCupom"));
    c.AddParamInteger(QStringLiteral("CodMeioPagamento"), codigo);
    c.AddParamString(QStringLiteral("TextoAdicional"), Observacao);
    c.AddParamDouble(QStringLiteral("Valor"), Valor);
    Envia();
}

// Closes in three exchanges: the closing text, the consumer's data if still unsent, and the end of
// the document. The order matters, since text and consumer belong to the document that the last
// command ends.
void TZIVoECFFiscNET::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    QString texto = QString::fromLatin1(Observacao);
    // Encoded first, so that the search compares printer bytes with printer bytes. A caller that
    // already included the PAF text does not get it twice; otherwise it comes first, on lines of
    // its own, and the whole is fitted to the paper width and the footer line limit.
    const QString paf = QString::fromLatin1(CodificarPaginaDeCodigoECF(fsPAF));
    if (!paf.isEmpty() && !texto.contains(paf))
        texto = AjustaLinhas(texto.isEmpty() ? paf : paf + u'\n' + texto, Colunas(), NumMaxLinhasRodape());
    if (!texto.isEmpty()) {
        Cmd(QStringLiteral("ImprimeTexto")).AddParamString(QStringLiteral("TextoLivre"), texto.toLatin1());
        Envia();
    }
    TZIVoECFConsumidor* c = Consumidor();
    if (!c->Enviado()) {
        // Identifying the consumer this late is optional. A refusal is swallowed so that the
        // coupon can still be closed, and Enviado stays false.
        try {
            AddConsumidor(Cmd(QStringLiteral("IdentificaConsumidor")), c->Documento(), c->Nome(), c->Endereco());
            Envia();
            c->SetEnviado(true);
        } catch (const Exception&) {
        }
    }
    Cmd(QStringLiteral("EncerraDocumento"), 5).AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    Envia();
    fsEmPagamento = false;
}

// Tries the plain cancellation first and keeps the error text instead of throwing. Only errors
// 8000 and 8086 lead to reversing linked receipts; any other message is raised again as
// EZIVoECFErro.
void TZIVoECFFiscNET::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    const QByteArray operador = CodificarPaginaDeCodigoECF(Operador());
    QString lembrado;
    try {
        Cmd(QStringLiteral("CancelaCupom"), 30).AddParamString(QStringLiteral("Operador"), operador);
        Envia();
    } catch (const Exception& e) {
        lembrado = e.Message();
    }
    if (!lembrado.isEmpty()) {
        // Start of the countdown. With the last document at COO 105, the first round reverses 105,
        // closes that reversal and cancels again; if 8086 comes back, the second round reverses
        // 104.
        int coo = InteiroOuZero(NumCupom());
        // Linked receipts still open are reversed one by one; the rounds are bounded and
        // never go below COO 1.
        for (int volta = 0; volta < 10 && coo >= 1 &&
                            (lembrado.contains(QLatin1String("8000")) || lembrado.contains(QLatin1String("8086")));
             ++volta) {
            // Cleared so that a round without an exception ends the loop and counts as success. An
            // exception fills it again and the loop condition judges the new text.
            lembrado.clear();
            try {
                Cmd(QStringLiteral("EstornaCreditoDebito")).AddParamInteger(QStringLiteral("COO"), coo);
                Envia();
                // Moves on only after the reversal was accepted, so a refused reversal leaves the
                // number as it is for the next round.
                --coo;
                Cmd(QStringLiteral("EncerraDocumento")).AddParamString(QStringLiteral("Operador"), operador);
                Envia();
                Cmd(QStringLiteral("CancelaCupom")).AddParamString(QStringLiteral("Operador"), operador);
                Envia();
            } catch (const Exception& e) {
                lembrado = e.Message();
            }
        }
        if (!lembrado.isEmpty())
            throw EZIVoECFErro(lembrado);
    }
    fsEmPagamento = false;
    // Closes a report or linked receipt that is still open; in any other state it sends nothing.
    FechaRelatorio();
}

void TZIVoECFFiscNET::CancelaItemVendido(int NumItem)
{
    Cmd(QStringLiteral("CancelaItemFiscal")).AddParamInteger(QStringLiteral("NumItem"), NumItem);
    Envia();
}

void TZIVoECFFiscNET::CancelaDescontoAcrescimoItem(int NumItem, const QString& TipoAcrescimoDesconto)
{
    Q_UNUSED(TipoAcrescimoDesconto);
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("AcresceItemFiscal"));
    // The same command that grants a discount or surcharge also takes it back. No value is needed,
    // and without an item number the parameter is left out.
    c.AddParamBool(QStringLiteral("Cancelar"), true);
    if (NumItem > 0)
        c.AddParamInteger(QStringLiteral("NumItem"), NumItem);
    Envia();
}

// ---- non-fiscal receipt and linked receipts

void TZIVoECFFiscNET::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                        const QByteArray& Obs, int IndiceBMP)
{
    using P = TPassoNaoFiscal;
    using F = TFalhaPasso;
    // Opening, item, subtotal and payment run without the closing text. The closing is kept out of
    // this list so that a refusal of the text can be retried alone, without registering the item
    // or the payment again.
    NaoFiscalPorPassos({{P::Abre, F::Cancela},
                        {P::RegistraItem, F::Cancela},
                        {P::Subtotaliza, F::Ignora},
                        {P::Pagamento, F::Ignora}},
                       CodCNF, Valor, CodFormaPagto, QByteArray(), IndiceBMP);
    // A closing text the printer refuses: the receipt is closed without it.
    try {
        NaoFiscalPorPassos({{P::Fecha, F::Propaga}}, CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP);
    } catch (const Exception&) {
        NaoFiscalPorPassos({{P::Fecha, F::Cancela}}, CodCNF, Valor, CodFormaPagto, QByteArray(), IndiceBMP);
    }
}

void TZIVoECFFiscNET::AbreNaoFiscal(const QString& CPF_CNPJ, const QString& Nome, const QString& Endereco)
{
    AddConsumidor(Cmd(QStringLiteral("AbreCupomNaoFiscal"), 5), CPF_CNPJ, Nome, Endereco);
    Envia();
}

void TZIVoECFFiscNET::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    Q_UNUSED(Obs);
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteItemNaoFiscal"), 5);
    c.AddParamInteger(QStringLiteral("CodNaoFiscal"), StrToInt(CodCNF));
    c.AddParamDouble(QStringLiteral("Valor"), Valor);
    Envia();
}

int TZIVoECFFiscNET::EstornaCCD(bool Todos)
{
    if (TipoUltimoDocumento() != docCCD)
        return 0;
    int coo = InteiroOuZero(NumCupom());
    int estornados = 0;
    const QByteArray operador = CodificarPaginaDeCodigoECF(Operador());
    // The body runs at least once, so a single reversal and a full one share the same path. Each
    // reversal prints a document of its own, which must be ended before the next can start.
    do {
        try {
            Cmd(QStringLiteral("EstornaCreditoDebito")).AddParamInteger(QStringLiteral("COO"), coo);
            Envia();
            Cmd(QStringLiteral("EncerraDocumento")).AddParamString(QStringLiteral("Operador"), operador);
            Envia();
        } catch (const Exception& e) {
            // The normal end of the countdown: the COO reached is not a linked receipt that can be
            // reversed. Those already reversed are still counted, and other errors go up to the
            // caller.
            if (Contem(e, "ErroCMDCOOInvalido"))
                break;
            throw;
        }
        --coo;
        ++estornados;
    } while (Todos);
    return estornados;
}

void TZIVoECFFiscNET::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                         const QString& CodComprovanteNaoFiscal, double Valor)
{
    Q_UNUSED(CodComprovanteNaoFiscal);
    // Checked against the loaded payment methods before sending, which gives the user a message
    // with the code instead of a printer error.
    if (!AchaFPGIndice(CodFormaPagto))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 não foi cadastrada.").arg(CodFormaPagto));
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("AbreCreditoDebito"), 5);
    c.AddParamInteger(QStringLiteral("CodMeioPagamento"), InteiroOuZero(CodFormaPagto));
    c.AddParamInteger(QStringLiteral("COO"), InteiroOuZero(COO));
    c.AddParamDouble(QStringLiteral("Valor"), Valor);
    Envia();
}

// ---- reports and free text

void TZIVoECFFiscNET::AbreRelatorioGerencial(int Indice)
{
    // Report 0 may not be defined in the printer. A failed read is taken as "missing" and the
    // report is created on the spot; other indexes go straight to the opening and must exist
    // already.
    if (Indice == 0) {
        try {
            Cmd(QStringLiteral("LeGerencial")).AddParamInteger(QStringLiteral("CodGerencial"), 0);
            Envia();
        } catch (const Exception&) {
            TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("DefineGerencial"));
            c.AddParamInteger(QStringLiteral("CodGerencial"), 0);
            c.AddParamString(QStringLiteral("DescricaoGerencial"), "Relatorio Gerencial");
            c.AddParamString(QStringLiteral("NomeGerencial"), "Relatorio Gerencial");
            Envia();
        }
    }
    Cmd(QStringLiteral("AbreGerencial"), 5).AddParamInteger(QStringLiteral("CodGerencial"), Indice);
    Envia();
}

// Wraps the text to the paper width and sends it in blocks of up to 492 bytes, cut after a line
// feed where there is one. For 1000 bytes whose last line feed in range is at index 479, the first
// block has 480 bytes and 520 remain for the next rounds. An empty text sends nothing.
void TZIVoECFFiscNET::ImprimeTexto(const QByteArray& Linha)
{
    QByteArray texto =
        QuebraLinhas(QString::fromLatin1(Linha).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), Colunas())
            .toLatin1();
    while (!texto.isEmpty()) {
        qsizetype n = texto.size();
        bool porColunas = false;
        if (texto.size() > 492) {
            const qsizetype lf = texto.left(492).lastIndexOf('\n');
            if (lf >= 0)
                n = lf + 1;
            else {
                // No line feed in reach, so one paper width is sent as a block and remembered as a
                // cut made by width.
                n = Colunas();
                porColunas = true;
            }
        }
        const QByteArray bloco = texto.left(n);
        // One second for every four lines: 20 line feeds give 5, 15 give 3, and fewer than 4 give
        // 0, which is the component's own time-out. The waiting flag is set for each block, so a
        // short block after a long one switches it off again.
        const int tempo = int(bloco.count('\n') / 4);
        SetAguardaImpressao(tempo > 3);
        Cmd(QStringLiteral("ImprimeTexto"), tempo).AddParamString(QStringLiteral("TextoLivre"), bloco);
        Envia();
        texto.remove(0, n);
        // A block cut by width already fills its line. The line feed that followed it in the text
        // would leave a blank line on paper, so it is dropped.
        if (porColunas && !bloco.endsWith('\n') && texto.startsWith('\n'))
            texto.remove(0, 1);
    }
}

void TZIVoECFFiscNET::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    ImprimeTexto(Linha);
}

void TZIVoECFFiscNET::LinhaCupomVinculado(const QByteArray& Linha) { ImprimeTexto(Linha); }

void TZIVoECFFiscNET::FechaRelatorio()
{
    // Makes the call harmless when nothing is open, which lets CancelaCupom call it without
    // checking.
    if (Estado() != estRelatorio)
        return;
    Cmd(QStringLiteral("EncerraDocumento"), 5).AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    Envia();
}

void TZIVoECFFiscNET::PulaLinhas(int NumLinhas)
{
    // The printer gets the advance in its own unit, 30 for each line: 7 lines send 210. Zero lines
    // means the configured gap between coupons.
    Cmd(QStringLiteral("AvancaPapel")).AddParamInteger(QStringLiteral("Avanco"), (NumLinhas == 0 ? LinhasEntreCupons() : NumLinhas) * 30);
    Envia();
}

void TZIVoECFFiscNET::CortaPapel(bool CorteParcial)
{
    Cmd(QStringLiteral("CortaPapel")).AddParamInteger(QStringLiteral("TipoCorte"), CorteParcial ? 1 : 0);
    Envia();
    // Holds back the next command while the cutter works.
    Dorme(100);
}

void TZIVoECFFiscNET::ImprimeCheque(const QString&, double, const QString&, const QString&, const QDateTime&,
                                    const QString&)
{
    // The printer prints no cheque: saying it did would be false.
    ErroNaoImplementado(QStringLiteral("ImprimeCheque"));
}

void TZIVoECFFiscNET::CancelaImpressaoCheque()
{
    Cmd(QStringLiteral("ChancelaCheque"));
    Envia();
}

QByteArray TZIVoECFFiscNET::LeituraCMC7()
{
    // Set before sending, because it affects how Envia waits for this reply. The text is taken
    // from the reply after the second pause, which is possible only because no other command runs
    // in between.
    SetAguardaImpressao(true);
    Cmd(QStringLiteral("LeTexto")).AddParamString(QStringLiteral("NomeTexto"), "CMC7Documento");
    Envia();
    Dorme(500);
    return Valor(QStringLiteral("ValorTexto"));
}

void TZIVoECFFiscNET::CorrigeEstadoErro(bool Reducao)
{
    // The base class's repair runs first and the reset is a last resort for a printer it did not
    // free. A failing reset is ignored, so callers have to look at Estado to learn the result.
    TZIVoECFClass::CorrigeEstadoErro(Reducao);
    if (Estado() == estLivre)
        return;
    try {
        Cmd(QStringLiteral("ReinicializaEquipamento"));
        Envia();
        Dorme(200);
    } catch (const Exception&) {
    }
}

void TZIVoECFFiscNET::AbreGaveta()
{
    Cmd(QStringLiteral("AbreGaveta"));
    Envia();
}

// ---- readings

void TZIVoECFFiscNET::LeImpressao(QStringList& Linhas, int Pausa)
{
    Dorme(Pausa);
    QByteArray texto;
    // The printer hands over its text in pieces and an empty piece marks the end. The pieces are
    // joined before any clean-up, since a control sequence or a line may be split between two of
    // them.
    for (;;) {
        Cmd(QStringLiteral("LeImpressao"));
        Envia();
        const QByteArray parte = Valor(QStringLiteral("TextoImpressao"));
        if (parte.isEmpty())
            break;
        texto += parte;
        Dorme(100);
    }
    int largura = Colunas();
    // The first run of 40 or more dashes is taken as a full-width rule and its length as the width
    // of the text: a rule of 48 dashes gives 48. Without one, the configured number of columns
    // stands.
    const QByteArray traco(40, '-');
    const qsizetype p = texto.indexOf(traco);
    if (p >= 0) {
        qsizetype f = p;
        while (f < texto.size() && texto.at(f) == '-')
            ++f;
        largura = int(f - p);
    }
    // Order matters: the sequences ending in "E1" and "E0" go before the bare "E", or their digit
    // would stay behind in the text. The literals are split after "\x1B" because E and F are hex
    // digits and would be read as part of the escape.
    static const QList<QByteArray> comandos = {"\x1B" "E1", "\x1B" "E0", "\x1B" "E", "\x1B" "F", "\x1B!(",
                                               QByteArray("\x1B!\x01", 3), QByteArray("\x1B!\x02", 3), "\x1BW1",
                                               "\x1BW0", "\x1E", "\x0C"};
    for (const QByteArray& c : comandos)
        texto.replace(c, QByteArray());
    Linhas = QuebraLinhas(DecodificarPaginaDeCodigoECF(texto), largura).split(u'\n');
    // A text ending in a line break leaves one empty entry after the split; only that one is
    // removed.
    if (!Linhas.isEmpty() && Linhas.last().isEmpty())
        Linhas.removeLast();
}

void TZIVoECFFiscNET::LeituraX()
{
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraX"), 30);
    c.AddParamString(QStringLiteral("Destino"), "I");
    c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    Envia();
}

void TZIVoECFFiscNET::LeituraXSerial(QStringList& Linhas)
{
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraX"), 10);
    // "S" sends the reading to the serial port instead of the paper ("I" in LeituraX), and
    // LeImpressao then fetches it.
    c.AddParamString(QStringLiteral("Destino"), "S");
    c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    Envia();
    LeImpressao(Linhas, 500);
}

void TZIVoECFFiscNET::ReducaoZ(const QDateTime& DataHora)
{
    // The Z reduction gets 15 minutes (900 seconds) to answer. The hour is left out when the date
    // is null, which is also how the second attempt below is made.
    auto emite = [this](const QDateTime& Quando) {
        TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteReducaoZ"), 900);
        if (!EhDataHoraZero(Quando))
            c.AddParamDateTime(QStringLiteral("Hora"), Quando, u'H');
        c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
        Envia();
    };
    try {
        emite(DataHora);
    } catch (const Exception& e) {
        // Error 8092 is retried once without the hour. If no hour was given, the second command
        // would be the same as the first, so the error goes up.
        if (!Contem(e, "8092") || EhDataHoraZero(DataHora))
            throw;
        emite(QDateTime());
    }
}

void TZIVoECFFiscNET::MudaHorarioVerao() { MudaHorarioVerao(!HorarioVerao()); }

void TZIVoECFFiscNET::MudaHorarioVerao(bool EHorarioVerao)
{
    Cmd(QStringLiteral("AcertaHorarioVerao")).AddParamInteger(QStringLiteral("EntradaHV"), EHorarioVerao ? 1 : 0);
    Envia();
}

void TZIVoECFFiscNET::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    // The time-out grows with the range, one second per reduction on top of 30: reductions 1 to
    // 100 get 129 seconds.
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraMF"), ReducaoFinal - ReducaoInicial + 30);
    c.AddParamString(QStringLiteral("Destino"), "I");
    c.AddParamBool(QStringLiteral("LeituraSimplificada"), Simplificada);
    c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    c.AddParamInteger(QStringLiteral("ReducaoFinal"), ReducaoFinal);
    c.AddParamInteger(QStringLiteral("ReducaoInicial"), ReducaoInicial);
    Envia();
}

void TZIVoECFFiscNET::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal, bool Simplificada)
{
    // Here the days of the period stretch the time-out: 31 days apart give 61 seconds.
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraMF"), DiasEntre(DataInicial, DataFinal) + 30);
    c.AddParamDateTime(QStringLiteral("DataFinal"), DataFinal);
    c.AddParamDateTime(QStringLiteral("DataInicial"), DataInicial);
    c.AddParamString(QStringLiteral("Destino"), "I");
    c.AddParamBool(QStringLiteral("LeituraSimplificada"), Simplificada);
    c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    Envia();
}

void TZIVoECFFiscNET::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, QStringList& Linhas,
                                                 bool Simplificada)
{
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraMF"), ReducaoFinal - ReducaoInicial + 30);
    c.AddParamString(QStringLiteral("Destino"), "S");
    c.AddParamBool(QStringLiteral("LeituraSimplificada"), Simplificada);
    c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    c.AddParamInteger(QStringLiteral("ReducaoFinal"), ReducaoFinal);
    c.AddParamInteger(QStringLiteral("ReducaoInicial"), ReducaoInicial);
    Envia();
    // Half a second for the printer to start producing the text; without a first piece LeImpressao
    // would stop at once.
    LeImpressao(Linhas, 500);
}

void TZIVoECFFiscNET::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                 QStringList& Linhas, bool Simplificada)
{
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraMF"), DiasEntre(DataInicial, DataFinal) + 30);
    c.AddParamDateTime(QStringLiteral("DataFinal"), DataFinal);
    c.AddParamDateTime(QStringLiteral("DataInicial"), DataInicial);
    c.AddParamString(QStringLiteral("Destino"), "S");
    c.AddParamBool(QStringLiteral("LeituraSimplificada"), Simplificada);
    c.AddParamString(QStringLiteral("Operador"), CodificarPaginaDeCodigoECF(Operador()));
    Envia();
    LeImpressao(Linhas, 500);
}

QByteArray TZIVoECFFiscNET::TipoDocumento(TZIVoECFTipoDocumentoSet Documentos)
{
    // An empty result means no filter. A set with none of the types below gives the same empty
    // text.
    if (Documentos.Contem(docTodos))
        return QByteArray();
    QList<QByteArray> codigos;
    auto se = [&](TZIVoECFTipoDocumento T, const char* Codigo) {
        if (Documentos.Contem(T))
            codigos.append(Codigo);
    };
    se(docLX, "1");
    se(docRZ, "2");
    se(docCF, "3");
    // docCNF already includes codes 5 and 6, so supply and withdrawal are looked at only without
    // it and no code appears twice. A set of docCF and docCNF gives "3,4,5,6".
    if (Documentos.Contem(docCNF))
        codigos.append("4,5,6");
    else {
        se(docSuprimento, "5");
        se(docSangria, "6");
    }
    se(docCFCancelamento, "7,8");
    se(docCNFCancelamento, "9");
    se(docCupomAdicional, "10");
    se(docLMF, "11");
    se(docCCD, "12,13,14");
    se(docRG, "15");
    se(docEstornoPagto, "16");
    se(docEstornoCCD, "17");
    return codigos.join(',');
}

void TZIVoECFFiscNET::LeituraMFDSerial(const QDateTime& DataInicial, const QDateTime& DataFinal, QStringList& Linhas,
                                       TZIVoECFTipoDocumentoSet Documentos)
{
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraFitaDetalhe"), DiasEntre(DataInicial, DataFinal) + 5);
    c.AddParamDateTime(QStringLiteral("DataFinal"), DataFinal);
    c.AddParamDateTime(QStringLiteral("DataInicial"), DataInicial);
    c.AddParamString(QStringLiteral("Destino"), "S");
    c.AddParamString(QStringLiteral("TipoDocumento"), TipoDocumento(Documentos));
    Envia();
    LeImpressao(Linhas, 500);
}

void TZIVoECFFiscNET::LeituraMFDSerial(int COOInicial, int COOFinal, QStringList& Linhas,
                                       TZIVoECFTipoDocumentoSet Documentos)
{
    // One second per document and 5 on top: COO 100 to 150 waits up to 55 seconds.
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EmiteLeituraFitaDetalhe"), COOFinal - COOInicial + 5);
    c.AddParamInteger(QStringLiteral("COOFinal"), COOFinal);
    c.AddParamInteger(QStringLiteral("COOInicial"), COOInicial);
    c.AddParamString(QStringLiteral("Destino"), "S");
    c.AddParamString(QStringLiteral("TipoDocumento"), TipoDocumento(Documentos));
    Envia();
    LeImpressao(Linhas, 400);
}

void TZIVoECFFiscNET::IdentificaPAF(const QString& NomeVersao, const QString& MD5)
{
    // Trim removes the line break when either part is empty. The text is kept before the command
    // is sent, so FechaCupom uses it even if the printer refuses this one.
    fsPAF = Trim(MD5 + u'\n' + NomeVersao);
    TZIVoECFFiscNETComando& c = Cmd(QStringLiteral("EscreveTexto"));
    c.AddParamString(QStringLiteral("NomeTexto"), "TextoLivre");
    c.AddParamString(QStringLiteral("ValorTexto"), CodificarPaginaDeCodigoECF(fsPAF));
    Envia();
}

// ---- tags and bar codes

bool TZIVoECFFiscNET::ModeloEscPos() const
{
    // The model is looked for inside the list, not the other way round. The test for empty is
    // needed because an empty text is found in every string and would count as ESC/POS.
    return !fsModeloECF.isEmpty() && QLatin1String(ModelosEscPos).contains(fsModeloECF);
}

QByteArray TZIVoECFFiscNET::TraduzirTag(const QByteArray& ATag)
{
    // "ESC !" sets the whole print mode in one byte: 20h double width, 08h emphasized. One style
    // therefore replaces the other, and either closing tag returns to normal with 0.
    if (ModeloEscPos()) {
        if (ATag == "<e>")
            return QByteArray("\x1B!\x20", 3);
        if (ATag == "<n>")
            return QByteArray("\x1B!\x08", 3);
        // The explicit size keeps the final zero byte, which would otherwise be taken as the end
        // of the literal.
        if (ATag == "</e>" || ATag == "</n>")
            return QByteArray("\x1B!\x00", 3);
        return QByteArray();
    }
    if (ATag == "<e>")
        return QByteArray("\x0E", 1);
    if (ATag == "<n>")
        return QByteArray("\x1B" "E");
    if (ATag == "</n>")
        return QByteArray("\x1B" "F");
    return QByteArray();
}

QByteArray TZIVoECFFiscNET::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& Conteudo)
{
    // The numbers are the symbology codes of the ESC/POS command "GS k" in its zero-terminated
    // form.
    static const QHash<QByteArray, int> tipos = {{"<ean8>", 3},   {"<ean13>", 2}, {"<inter>", 5},
                                                 {"<code39>", 4}, {"<upca>", 0},  {"<codabar>", 6}};
    const auto it = tipos.constFind(ATag);
    if (it == tipos.cend())
        return Conteudo;
    const TZIVoECFConfigBarras padrao;
    const TZIVoECFConfigBarras* cb = ConfigBarras();
    const TZIVoECFConfigBarras& b = cb ? *cb : padrao;
    // "GS H" places the readable digits, 2 for below the bars and 0 for none, and "GS f" 0 picks
    // their font. The zero bytes are added separately because a literal would end at them.
    QByteArray r = b.MostrarCodigo ? QByteArray("\x1DH\x02\x1D" "f", 5) + '\0' : QByteArray("\x1DH", 2) + '\0';
    // 0 sends no height and leaves the printer's setting alone. Other values are held to the one
    // byte the command takes, so 300 becomes 255; the line width below is held to 2 to 6 the same
    // way.
    if (b.Altura > 0)
        r += QByteArray("\x1Dh") + char(std::clamp(b.Altura, 1, 255));
    if (b.LarguraLinha > 0)
        r += QByteArray("\x1Dw") + char(std::clamp(b.LarguraLinha, 2, 6));
    // The closing zero tells the printer where the data ends, so Conteudo must not contain a zero
    // byte itself.
    return r + "\x1Dk" + char(*it) + Conteudo + '\0';
}

// ---- the data of the last Z reduction

QString TZIVoECFFiscNET::DadosUltimaReducaoZ()
{
    // Everything that needs an exchange of its own is read first or copied at once. The tables are
    // loaded if missing, since the Z data holds totals by position only and takes their
    // descriptions from the tables.
    PrepararDadosReducaoZ();
    TZIVoECFDadosRZ& z = *DadosReducaoZClass();
    if (!fpAliquotas)
        CarregaAliquotas();
    if (!fpComprovantesNaoFiscais)
        CarregaComprovantesNaoFiscais();
    // One unreadable value must not lose the whole report: the error is replaced by a default, -1
    // in the uses below.
    auto ou = [](const std::function<double()>& Le, double Padrao) {
        try {
            return Le();
        } catch (const Exception&) {
            return Padrao;
        }
    };
    // Read before the others because the gross sale register is addressed by this number.
    const int crz = int(ou([this] { return double(NumCRZ().toInt()); }, -1));
    z.CRO = int(ou([this] { return double(NumCRO().toInt()); }, -1));
    z.CRZ = crz;
    try {
        z.DataHoraEmissao = DataHoraUltimaReducaoZ();
    } catch (const Exception&) {
        z.DataHoraEmissao = QDateTime();
    }
    z.ValorVendaBruta =
        ou([&] { return LeMoeda(QStringLiteral("VendaBrutaReducao[") + QString::number(crz) + u']'); }, -1);

    const QByteArray d = LeTexto(QStringLiteral("DadosUltimaReducaoZ")).trimmed();
    // De counts from 1, and the digits are cents: "00000000012345" gives 123.45. A field that is
    // blank or lies beyond the end of the reply gives SemNumero, so a short reply is not an error.
    auto valor = [&](int De, int Tam, double SemNumero) {
        bool ok = false;
        const qint64 n = d.mid(De - 1, Tam).trimmed().toLongLong(&ok);
        return ok ? ArredondaDecimais(double(n) / 100, 2, raMeioAcima) : SemNumero;
    };
    auto numero = [&](int De, int Tam) {
        bool ok = false;
        const int n = d.mid(De - 1, Tam).trimmed().toInt(&ok);
        return ok ? n : -1;
    };
    // QDate reads a two-digit year as 19yy, hence the 100 years: "150324" becomes 15/03/2024.
    auto data = [&](int Dia) {
        const QDate dt = QDate::fromString(QString::fromLatin1(d.mid(Dia - 1, 6)), QStringLiteral("ddMMyy"));
        return dt.isValid() ? dt.addYears(100) : QDate();
    };
    z.ValorGrandeTotal = valor(3, 18, -0.01);
    z.CancelamentoICMS = valor(21, 14, -0.01);
    z.DescontoICMS = valor(35, 14, -0.01);
    // The length of the reply tells the two layouts apart. This one has its own gross sale and
    // date, which replace the values read from the registers above.
    if (d.size() == 468) {
        z.AcrescimoICMS = valor(63, 14, -0.01);
        z.ValorVendaBruta = valor(77, 14, -0.01);
        if (fpAliquotas)
            for (int i = 0; i < fpAliquotas->Count(); ++i) {
                // A copy, so that the totals of the last Z do not overwrite those in the loaded
                // table.
                auto* a = new TZIVoECFAliquota;
                a->Assign(*fpAliquotas->Objects(i));
                // In this layout the totals follow the order of the list: the third rate (i = 2)
                // starts at 155 + 28 = 183.
                a->SetTotal(valor(155 + 14 * i, 14, 0));
                z.AdicionaAliquota(a);
            }
        z.SubstituicaoTributariaICMS = valor(395, 14, -0.01);
        z.IsentoICMS = valor(409, 14, -0.01);
        z.NaoTributadoICMS = valor(423, 14, -0.01);
        z.COO = numero(451, 6);
        const QDate dt = data(463);
        z.DataHoraEmissao = dt.isValid() ? QDateTime(dt, QTime(0, 0)) : QDateTime();
        z.SetDataDoMovimento(dt);
        z.VendaLiquida = ArredondaDecimais(z.ValorVendaBruta - z.DescontoICMS - z.CancelamentoICMS, 2, raMeioAcima);
        z.TotalISSQN = 0;
    } else {
        if (fpAliquotas)
            for (int i = 0; i < fpAliquotas->Count(); ++i) {
                auto* a = new TZIVoECFAliquota;
                a->Assign(*fpAliquotas->Objects(i));
                bool ok = false;
                // In the other layout the rate's own index gives the place, so index 2 starts at
                // 113 + 28 = 141 wherever the rate stands in the list. The list position serves
                // only when the index is no number.
                int k = a->Indice().trimmed().toInt(&ok);
                if (!ok)
                    k = i;
                a->SetTotal(valor(113 + 14 * k, 14, 0));
                z.AdicionaAliquota(a);
            }
        z.SubstituicaoTributariaICMS = valor(337, 14, -0.01);
        z.IsentoICMS = valor(351, 14, -0.01);
        z.NaoTributadoICMS = valor(365, 14, -0.01);
        // The layout has room for nine receipts: 9 totals of 14 digits run from 407 to 532, then 9
        // counters of 4 digits from 533 to 568. A tenth would read the counters as money.
        if (fpComprovantesNaoFiscais)
            for (int i = 0; i < fpComprovantesNaoFiscais->Count() && i < 9; ++i) {
                auto* c = new TZIVoECFComprovanteNaoFiscal;
                c->Assign(*fpComprovantesNaoFiscais->Objects(i));
                c->SetTotal(valor(407 + 14 * i, 14, 0));
                const int n = numero(533 + 4 * i, 4);
                // An unreadable counter gives -1 and is stored as 0.
                c->SetContador(n < 0 ? 0 : n);
                z.TotalizadoresNaoFiscais()->Add(c);
            }
        // The tail is optional. COO, movement date and surcharge are set only when the reply is
        // long enough to reach them; otherwise these fields keep what they had.
        if (d.size() > 569)
            z.COO = numero(569, 6);
        if (d.size() > 587)
            z.SetDataDoMovimento(data(583));
        if (d.size() > 589)
            z.AcrescimoICMS = valor(589, 14, -0.01);
    }
    // Has to come after all fields are filled, since it derives further values from them, and
    // before the text is built.
    z.CalculaValoresVirtuais();
    return z.MontaDadosReducaoZ();
}
