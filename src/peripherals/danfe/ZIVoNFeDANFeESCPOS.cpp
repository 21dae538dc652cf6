/*
 * Lays out the consumer receipt and the event receipt of an electronic invoice as lines of the
 * printer's tag language and prints them. A print method selects the document into FpNFe and has
 * VerificaImpressora activate the printer and read its widths; both must be done before the layout
 * methods run, since these use them without checking. The layout methods append to a list of
 * lines, and Imprime passes that list through Entrada into the printer's buffer. Text taken from
 * the document goes through Doc before it is measured or joined to tags.
 */
#include "ZIVoNFeDANFeESCPOS.h"

#include "EnvEventoNFe.h"
#include "Exception.h"
#include "Formatacao.h"
#include "FormatoNFe.h"
#include "NFe.h"
#include "Textos.h"
#include "UtilDFe.h"
#include "ZIVoNFe.h"
#include "ZIVoNFeNotasFiscais.h"
#include "ZIVoPosPrinter.h"
#include "ZIVoValidador.h"

#include <algorithm>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Texts of the document are laid out with these two marks in place of "<" and "|", so
// that widths count them as the one character they print as, and neither a tag nor a
// column separator can come from a document; Entrada puts the characters back, "<"
// inside an ignore block of the tag language.
constexpr QChar MarcaTag(0xE000);
constexpr QChar MarcaColuna(0xE001);

// Marks already present in the text are removed first; otherwise Entrada would turn them into
// characters the document never had. Apply it to document text only, before adding tags or column
// separators, because it would disable those as well.
QString Doc(const QString& Texto)
{
    QString T = Texto;
    T.remove(MarcaTag).remove(MarcaColuna);
    T.replace(u'<', MarcaTag).replace(u'|', MarcaColuna);
    return T;
}

// Runs once, as the last step before the buffer. Its result holds real tags and separators, so it
// can no longer be measured or spread into columns.
QString Entrada(QString Texto)
{
    Texto.replace(MarcaTag, QStringLiteral("<ignorar_tags><</ignorar_tags>"));
    Texto.replace(MarcaColuna, u'|');
    return Texto;
}

// Callers pass a mask with a leading "-" or "+" to show the sign of a discount or a surcharge,
// whose stored values are positive.
QString Dinheiro(Currency Valor, const QString& Mascara = QStringLiteral(",0.00")) { return FormatCurr(Mascara, Valor); }

QString DataHora(const QDateTime& Valor)
{
    const TFormatSettings& F = FormatoBrasil();
    return FormatDateTime(F.ShortDateFormat + u' ' + F.LongTimeFormat, Valor);
}

// Every line ends in CR LF, the last one too. An empty list gives an empty string, which callers
// of MensagensStatus rely on to skip the block.
QString Linhas(const QStringList& L)
{
    QString Texto;
    for (const QString& Linha : L)
        Texto += Linha + CRLF;
    return Texto;
}

}  // namespace

TZIVoNFeDANFeESCPOS::TZIVoNFeDANFeESCPOS(QObject* AOwner) : TZIVoNFeDANFCEClass(AOwner) {}

TZIVoPosPrinter* TZIVoNFeDANFeESCPOS::PosPrinter() const { return FPosPrinter.data(); }

void TZIVoNFeDANFeESCPOS::SetPosPrinter(TZIVoPosPrinter* Valor) { FPosPrinter = Valor; }

// Every layout method depends on the widths stored here, so this runs before any of them. It
// raises when no printer is attached.
TZIVoPosPrinter& TZIVoNFeDANFeESCPOS::VerificaImpressora()
{
    if (!FPosPrinter)
        throw Exception(QStringLiteral("Componente PosPrinter não associado"));
    FPosPrinter->Ativar();
    // Widths after the activation: some families read their columns from the printer.
    C = FPosPrinter->ColunasFonteCondensada();
    E = FPosPrinter->ColunasFonteExpandida();
    N = FPosPrinter->ColunasFonteNormal;
    // Whole-number division: 57 condensed columns give 28. It is the width of the narrow blocks
    // beside the logo or the QR code.
    Metade = C / 2;
    return *FPosPrinter;
}

TZIVoNFe& TZIVoNFeDANFeESCPOS::Componente() const
{
    if (!ZIVoNFe())
        throw Exception(QStringLiteral("Componente ZIVoNFe não atribuído"));
    return *ZIVoNFe();
}

// Sets the document used by all the layout methods: the one given or, for null, the first one
// loaded in the component. FpNFe only points to it, so the document has to outlive the printing.
// Raises when nothing is loaded.
TNFe& TZIVoNFeDANFeESCPOS::SelecionaDocumento(TNFe* ANFe)
{
    if (ANFe)
        return *(FpNFe = ANFe);
    TNotasFiscais& Notas = Componente().NotasFiscais();
    if (Notas.Count() == 0)
        throw Exception(QStringLiteral("XML da NFe não informado, obrigatório para o modelo ESCPOS"));
    return *(FpNFe = &Notas[0].NFe());
}

void TZIVoNFeDANFeESCPOS::ImprimirDANFE(TNFe* ANFe) { ImprimeRecibo(ANFe); }

// The short receipt is the normal one with the items switched off for the duration of the call.
// The setting is put back on both ways out, so an error while printing does not leave later
// receipts without items.
void TZIVoNFeDANFeESCPOS::ImprimirDANFEResumido(TNFe* ANFe)
{
    const bool Itens = ImprimeItens;
    ImprimeItens = false;
    try {
        ImprimeRecibo(ANFe);
    } catch (...) {
        ImprimeItens = Itens;
        throw;
    }
    ImprimeItens = Itens;
}

void TZIVoNFeDANFeESCPOS::ImprimeRecibo(TNFe* ANFe)
{
    VerificaImpressora();
    SelecionaDocumento(ANFe);
    QStringList L;
    MontaRecibo(L);
    Imprime(L);
}

void TZIVoNFeDANFeESCPOS::ImprimirEVENTO(TNFe* ANFe) { ImprimirDANFECancelado(ANFe); }

// Prints the receipt of the first event only; any others loaded are not looked at.
void TZIVoNFeDANFeESCPOS::ImprimirDANFECancelado(TNFe* ANFe)
{
    SelecionaDocumento(ANFe);
    const TEventoNFe& Eventos = Componente().EventoNFe();
    // Checked before the printer is activated, so a missing event raises without touching the
    // device.
    if (Eventos.Evento.Count() == 0)
        throw Exception(QStringLiteral("Arquivo de Evento não informado!"));
    VerificaImpressora();
    QStringList L;
    MontaEvento(L, Eventos.Evento[0]);
    Imprime(L);
}

// Prints lines supplied by the caller. They do not go through Entrada or Doc, so tags inside them
// take effect.
void TZIVoNFeDANFeESCPOS::ImprimirRelatorio(const QStringList& ATexto, int AVias, bool ACortaPapel, bool ALogo)
{
    if (!FPosPrinter)
        throw Exception(QStringLiteral("Componente PosPrinter não associado"));
    TZIVoPosBuffer& B = *FPosPrinter->Buffer();
    // The reset comes first so that settings of an earlier print do not carry over. Centring
    // serves the logo alone, and the text that follows starts on the left.
    B.Add(QStringLiteral("</zera>") + (ALogo ? QStringLiteral("</ce></logo>") : QString()) + QStringLiteral("</ae>"));
    for (const QString& Linha : ATexto)
        B.Add(Linha);
    B.Add(ACortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
    FPosPrinter->Imprimir(QString(), true, true, true, AVias);
}

// The one way out for both receipts. Lines must pass through Entrada here, or the placeholder
// marks of Doc would reach the printer.
void TZIVoNFeDANFeESCPOS::Imprime(const QStringList& L)
{
    TZIVoPosBuffer& B = *FPosPrinter->Buffer();
    for (const QString& Linha : L)
        B.Add(Entrada(Linha));
    FPosPrinter->Imprimir(QString(), false, true, true, NumCopias());
}

// An empty result means that the document has no authorisation yet. The contingency notice, the
// copy label and the protocol lines are decided by it.
QString TZIVoNFeDANFeESCPOS::ProtocoloDoc() const { return FpNFe->procNFe.nProt.trimmed(); }

// ------------------------------------------------------------------ receipt

void TZIVoNFeDANFeESCPOS::MontaRecibo(QStringList& L)
{
    // The order of these calls is the order on the paper. The item list is the only section that a
    // setting of the component leaves out entirely.
    MontaCabecalho(L);
    L << QStringLiteral("</ce><c><n>") +
             QuebraPalavras(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), C) +
             QStringLiteral("</n>");
    // Here the notice is filled out with "=" signs; the one near the QR code uses blanks.
    const QString Mensagens = MensagensStatus(u'=');
    if (!Mensagens.trimmed().isEmpty())
        L << Mensagens;
    if (ImprimeItens)
        MontaItens(L);
    MontaTotais(L);
    L << QStringLiteral("</ce><c><n>Consulte pela Chave de Acesso em</n>");
    L << QStringLiteral("</ce><c>") + URLConsulta();
    // The ID carries letters in front of the key, so only its digits are formatted.
    L << QStringLiteral("</ce><c>") + FormatarChaveAcesso(SoNumeros(FpNFe->infNFe.ID));
    MontaQRCodeETextos(L, TextoQRCode());
    MontaRodape(L);
}

void TZIVoNFeDANFeESCPOS::MontaCabecalho(QStringList& L)
{
    const TEmit& Emit = FpNFe->Emit;
    const TenderEmit& End = Emit.EnderEmit;
    const QString Fantasia = Doc(Emit.xFant.trimmed());
    const QString Fone = End.fone.trimmed();
    // The logo goes beside the company data only when the setting asks for it and the command set
    // supports page mode. Otherwise the plain layout after this block puts everything underneath
    // it.
    if (ImprimeLogoLateral && !FPosPrinter->TagsNaoSuportadas().contains(QStringLiteral("<mp>"))) {
        QString T = QStringLiteral("<c>");
        if (ImprimeNomeFantasia && !Fantasia.isEmpty())
            T += QuebraPalavras(QStringLiteral("<n>") + Fantasia + QStringLiteral(" </n>"), Metade);
        T += QuebraPalavras(QStringLiteral("<n>") + Doc(Emit.xNome) + QStringLiteral("</n>") + QStringLiteral(" CNPJ:") +
                                FormatarCNPJ(Emit.CNPJCPF) + QStringLiteral(" IE:") + FormatarIE(Emit.IE, End.UF),
                            Metade) +
             CRLF;
        QString A = Doc(End.xLgr.trimmed());
        // Each optional part brings its own separator, so an empty number, complement or district
        // leaves no stray comma or double blank.
        if (!End.nro.trimmed().isEmpty())
            A += QStringLiteral(", ") + Doc(End.nro.trimmed());
        A += u' ';
        if (!End.xCpl.trimmed().isEmpty())
            A += Doc(End.xCpl.trimmed()) + u' ';
        if (!End.xBairro.trimmed().isEmpty())
            A += Doc(End.xBairro.trimmed()) + u' ';
        A += Doc(End.xMun.trimmed()) + u'-' + Doc(End.UF.trimmed()) + u' ';
        if (!Fone.isEmpty())
            A += QStringLiteral("<n>") + FormatarFone(Fone, QString()) + QStringLiteral("</n>");
        T += QuebraPalavras(A.trimmed(), Metade);
        // Both regions get the same height: that of the wrapped text, but never below 250, which
        // leaves room for the logo beside a short text.
        const int H = std::max(FPosPrinter->CalcularAlturaTexto(int(SeparaLinhas(T).size())), 250);
        // Page mode is opened here and closed only by the end of the next entry, so the two must
        // stay together and in this order. The left region starts at 0 and is 270 wide; the right
        // one starts at 270, where the first ends.
        L << QStringLiteral("</zera><mp>") + FPosPrinter->ConfigurarRegiaoModoPagina(0, 0, H, 270) +
                 QStringLiteral("</logo>");
        L << FPosPrinter->ConfigurarRegiaoModoPagina(270, 0, H, 325) + T + QStringLiteral("</mp>");
        return;
    }
    L << QStringLiteral("</zera></ce></logo>");
    if (ImprimeNomeFantasia && !Fantasia.isEmpty())
        L << QStringLiteral("</ce><c><n>") + Fantasia + QStringLiteral("</n>");
    L << QStringLiteral("</ce><c>CNPJ: ") + FormatarCNPJ(Emit.CNPJCPF) + QStringLiteral(" <n>") + Doc(Emit.xNome) +
             QStringLiteral("</n>");
    // The address is joined first and marked by Doc as a whole, and only then wrapped, so the
    // wrapping counts each marked character as one.
    L << QStringLiteral("<c>") +
             QuebraPalavras(Doc(End.xLgr.trimmed() + QStringLiteral(", ") + End.nro.trimmed() + u' ' +
                                End.xCpl.trimmed() + u' ' + End.xBairro.trimmed() + u' ' + End.xMun.trimmed() +
                                u'-' + End.UF.trimmed()) +
                                u' ' + FormatarCEPNumerico(End.CEP),
                            C);
    const QString IE = FormatarIE(Emit.IE, End.UF);
    if (Fone.isEmpty())
        L << QStringLiteral("</ce></fn><c>I.E.: ") + IE;
    else
        L << QStringLiteral("</ce></fn><c>Fone: <n>") + FormatarFone(Fone, QString()) + QStringLiteral("</n> I.E.: ") + IE;
}

void TZIVoNFeDANFeESCPOS::MontaItens(QStringList& L)
{
    // The "|" written in these literals separates columns, which are spread over the condensed
    // width. One that comes from the document was replaced by Doc and does not split anything.
    L << QStringLiteral("</ae><c>") +
             EspalhaColunas(QStringLiteral("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"), C);
    for (int i = 0; i < FpNFe->Det.Count(); ++i) {
        const TProd& Prod = FpNFe->Det[i].Prod;
        const QString Numero = IntToStrZero(Prod.nItem, 3);
        // The fields are prepared once and serve both the layout on one line and the layout on
        // two.
        const QString Codigo = Doc(ManterCodigo(Prod.cEAN, Prod.cProd));
        const QString Descricao = Doc(Prod.xProd.trimmed());
        const QString Quantidade = FormatarQuantidade(Prod.qCom.ToDouble());
        const QString Unidade = Doc(Prod.uCom.trimmed());
        const QString Unitario = FormatarValorUnitario(Prod.vUnCom);
        const QString Total = Dinheiro(Prod.vProd);
        if (ImprimeEmUmaLinha) {
            // The description takes the width the other fields leave; none when they
            // take more than the line.
            const QString Antes = Numero + u' ' + Codigo + u' ';
            const QString Depois = u' ' + Quantidade + u' ' + Unidade + QStringLiteral(" X ") + Unitario + u' ' + Total;
            // With C at 64, 8 characters before the description and 19 after it, 37 are left. The
            // description is cut or padded to exactly that, so the totals line up from item to
            // item.
            const int W = std::max(0, C - int(Antes.size() + Depois.size()));
            L << QStringLiteral("</ae><c>") + Antes + AlinhaEsquerda(Descricao.left(W), W) + Depois;
        } else {
            L << QStringLiteral("</ae><c>") + Numero + u' ' + Codigo + u' ' + Descricao;
            // The inner fields have fixed widths, so quantity, unit and price form columns of
            // their own, and the total goes to the other end of the line.
            L << QStringLiteral("</ae><c>") +
                     EspalhaColunas(AlinhaEsquerda(Quantidade, 15) + u' ' + AlinhaEsquerda(Unidade, 6) +
                                        QStringLiteral(" X ") + AlinhaEsquerda(Unitario, 13) + u'|' + Total,
                                    C);
        }
        if (ImprimeDescAcrescItem) {
            // S gathers the surcharges and V is the net value of the item: 2 units at 10,00 with
            // 1,00 of freight and 3,00 of discount give 18,00.
            const Currency S = Prod.vFrete + Prod.vSeg + Prod.vOutro;
            const Currency V = Prod.qCom * Prod.vUnCom + S - Prod.vDesc;
            // The net value is printed once, on the last adjustment line: here when there is no
            // surcharge, otherwise on the surcharge line that follows.
            if (Prod.vDesc > Currency())
                L << QStringLiteral("</ae><c>") +
                         EspalhaColunas(QStringLiteral("desconto ") +
                                            AlinhaDireita(Dinheiro(Prod.vDesc, QStringLiteral("-,0.00")), 15) +
                                            (S > Currency() ? QString() : u'|' + Dinheiro(V)),
                                        C);
            if (S > Currency())
                L << QStringLiteral("</ae><c>") +
                         EspalhaColunas(QStringLiteral("acréscimo ") +
                                            AlinhaDireita(Dinheiro(S, QStringLiteral("+,0.00")), 15) + u'|' + Dinheiro(V),
                                        C);
        }
        // Additional product text gets a line only when something other than blanks is left in it.
        const QString Extra = Doc(ManterinfAdProd(*FpNFe, i));
        if (!Extra.trimmed().isEmpty())
            L << QStringLiteral("<c>") + Extra;
    }
}

void TZIVoNFeDANFeESCPOS::MontaTotais(QStringList& L)
{
    const TICMSTot& T = FpNFe->Total.ICMSTot;
    // This counts the item lines, not the quantities sold: one line of 10 units shows 001.
    L << QStringLiteral("<c>") +
             EspalhaColunas(QStringLiteral("Qtde. Total de Itens|") + IntToStrZero(FpNFe->Det.Count(), 3), C);
    // Services are added to the products, since vProd does not hold them.
    L << QStringLiteral("<c>") +
             EspalhaColunas(QStringLiteral("Valor Total R$|") + Dinheiro(T.vProd + FpNFe->Total.ISSQNtot.vServ), C);
    if (T.vDesc > Currency())
        L << QStringLiteral("<c>") +
                 EspalhaColunas(QStringLiteral("Descontos|") + Dinheiro(T.vDesc, QStringLiteral("-,0.00")), C);
    // Freight is kept out of this sum because it has its own line below.
    if (T.vOutro + T.vSeg > Currency())
        L << QStringLiteral("<c>") +
                 EspalhaColunas(QStringLiteral("Acréscimos|") + Dinheiro(T.vOutro + T.vSeg, QStringLiteral("+,0.00")), C);
    if (T.vFrete > Currency())
        L << QStringLiteral("<c>") + EspalhaColunas(QStringLiteral("Frete|") + Dinheiro(T.vFrete, QStringLiteral("+,0.00")), C);
    // The amount to pay appears only if a discount or surcharge makes it differ from the total
    // above. It is laid out to half the width because expanded characters take twice the room.
    if (T.vDesc > Currency() || T.vOutro + T.vFrete + T.vSeg > Currency())
        L << QStringLiteral("</ae><e>") + EspalhaColunas(QStringLiteral("Valor a Pagar R$|") + Dinheiro(T.vNF), Metade) +
                 QStringLiteral("</e>");

    L << QStringLiteral("<c>") + EspalhaColunas(QStringLiteral("FORMA DE PAGAMENTO | VALOR PAGO R$"), C);
    for (int i = 0; i < FpNFe->pag.Count(); ++i) {
        const TpagCollectionItem& Pag = FpNFe->pag[i];
        L << QStringLiteral("<c>") + EspalhaColunas(Doc(ManterDescricaoPagamentos(Pag)) + u'|' + Dinheiro(Pag.vPag), C);
    }
    // The change recorded in the document wins; the component's own vTroco serves when the
    // document has none above zero.
    const Currency Troco = FpNFe->pag.vTroco > Currency() ? FpNFe->pag.vTroco : vTroco;
    if (Troco > Currency())
        L << QStringLiteral("<c>") + EspalhaColunas(QStringLiteral("Troco R$|") + Dinheiro(Troco), C);
}

// Prefers the address stored in the document. Without one, the component supplies it from the
// state, the environment and the layout version.
QString TZIVoNFeDANFeESCPOS::URLConsulta()
{
    const QString URL = FpNFe->infNFeSupl.urlChave;
    if (!URL.isEmpty())
        return Doc(URL);
    return Componente().GetURLConsultaNFCe(FpNFe->Ide.cUF, FpNFe->Ide.tpAmb, FpNFe->infNFe.Versao());
}

// Uses the QR text stored in the document when there is one, and otherwise has the component build
// it from the document's data.
QString TZIVoNFeDANFeESCPOS::TextoQRCode()
{
    const TNFe& D = *FpNFe;
    if (!D.infNFeSupl.qrCode.trimmed().isEmpty())
        return Doc(D.infNFeSupl.qrCode);
    // A foreign identification takes the place of the CPF or CNPJ; with neither, the text is built
    // with an empty recipient.
    const QString Destinatario = D.Dest.idEstrangeiro.isEmpty() ? D.Dest.CNPJCPF : D.Dest.idEstrangeiro;
    return Componente().GetURLQRCode(D.Ide.cUF, D.Ide.tpAmb, D.infNFe.ID, Destinatario, D.Ide.dEmi,
                                     D.Total.ICMSTot.vNF, D.Total.ICMSTot.vICMS, D.signature.DigestValue,
                                     D.infNFe.Versao());
}

// Places the QR code beside the consumer and identification texts, or below them, and then adds
// the complementary information and the taxes, which are common to both layouts.
void TZIVoNFeDANFeESCPOS::MontaQRCodeETextos(QStringList& L, const QString& QRCode)
{
    // The side layout needs all three: the setting, a printer of at least 48 columns and page
    // mode.
    if (ImprimeQRCodeLateral && FPosPrinter->Colunas() >= 48 &&
        !FPosPrinter->TagsNaoSuportadas().contains(QStringLiteral("<mp>"))) {
        L << QStringLiteral(" ");
        // The blocks are joined and split again because the region's height depends on the real
        // number of lines after wrapping. The null character asks MensagensStatus for its narrow
        // form, and the leading line break leaves a blank line at the top.
        const QStringList P =
            SeparaLinhas(CRLF + BlocoConsumidor(true) + BlocoIdentificacao(true) + MensagensStatus(QChar()));
        const int Q = FPosPrinter->CalcularAlturaQRCodeAlfaNumM(QRCode);
        // The taller of the two sides decides, so neither the code nor the text is cut off.
        const int H = std::max(Q, FPosPrinter->CalcularAlturaTexto(int(P.size())));
        // Moves the code away from the left edge according to its size: with Q at 200, X is 170,
        // the region starts at 85 and is 185 wide. With Q at 600 the subtraction goes below zero,
        // and the region starts at 0 with the whole 270.
        const int X = std::max(270 - Q / 2, 0);
        const int Esquerda = X / 2;
        L << QStringLiteral("<mp>") + FPosPrinter->ConfigurarRegiaoModoPagina(Esquerda, 0, H, 270 - Esquerda) +
                 BlocoQRCode(QRCode, false);
        L << FPosPrinter->ConfigurarRegiaoModoPagina(270, 0, H, 325) + Linhas(P) + QStringLiteral("</mp>");
    } else {
        L << BlocoConsumidor(false);
        L << BlocoIdentificacao(false);
        const QString Fisco = Doc(FpNFe->InfAdic.infAdFisco);
        // A semicolon in the text stands for a line break. The replacement works on a copy because
        // replace changes the string it is called on; the complementary text below is treated in
        // the same way.
        if (!Fisco.trimmed().isEmpty())
            L << QStringLiteral("<c>") + QString(Fisco).replace(u';', CRLF);
        const QString Mensagens = MensagensStatus(u' ');
        if (!Mensagens.trimmed().isEmpty())
            L << Mensagens;
        L << BlocoQRCode(QRCode, false);
    }

    const QString Complementar = Doc(FpNFe->InfAdic.infCpl);
    if (!Complementar.trimmed().isEmpty())
        L << QStringLiteral("<c>") + QString(Complementar).replace(u';', CRLF);

    // The separate amounts come from the component and the single total from the document. When
    // the separate form is chosen but its three amounts add up to zero, the second branch still
    // prints the document's total if it has one.
    if (ImprimeTributos == trbSeparadamente && vTribFed + vTribEst + vTribMun > Currency()) {
        L << QStringLiteral("<c>") +
                 QuebraPalavras(QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ ") +
                                    Dinheiro(vTribFed + vTribEst + vTribMun) + QStringLiteral(" Federal R$ ") +
                                    Dinheiro(vTribFed) + QStringLiteral(" Estadual R$ ") + Dinheiro(vTribEst) +
                                    QStringLiteral(" Municipal R$ ") + Dinheiro(vTribMun),
                                C);
    } else if (ImprimeTributos != trbNenhum && FpNFe->Total.ICMSTot.vTotTrib > Currency()) {
        L << QStringLiteral("<c>") +
                 QuebraPalavras(QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ ") +
                                    Dinheiro(FpNFe->Total.ICMSTot.vTotTrib),
                                C);
    }
}

void TZIVoNFeDANFeESCPOS::MontaRodape(QStringList& L)
{
    // Sistema and Site are settings of the component, not document text, so they are not passed
    // through Doc and tags in them take effect.
    if (!Sistema.isEmpty())
        L << QStringLiteral("</ce><c>") + Sistema;
    if (!Site.isEmpty())
        L << QStringLiteral("</ce><c>") + Site;
    // Without the cut the paper is still fed, so the last lines can be torn off.
    L << (FPosPrinter->CortaPapel ? QStringLiteral("</corte>") : QStringLiteral("</pular_linhas>"));
}

// ------------------------------------------------------------------ blocks

QString TZIVoNFeDANFeESCPOS::MensagensStatus(QChar Preenche)
{
    // A null character, which is not the same as a blank, selects the narrow form for the region
    // beside the QR code. Any other character is the fill for the wide form. With nothing to
    // announce the result is empty.
    const bool Estreito = Preenche.isNull();
    QStringList M;
    if (FpNFe->Ide.tpAmb == taHomologacao)
        M << QStringLiteral("</ce><c><n>") +
                 QuebraPalavras(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                                Estreito ? Metade : C) +
                 QStringLiteral("</n>");
    // The contingency notice lasts only until the document has a protocol; after that the same
    // document prints without it.
    if (FpNFe->Ide.tpEmis != teNormal && ProtocoloDoc().isEmpty()) {
        if (Estreito) {
            // The narrow form uses the normal font, so its limit is half the normal columns and
            // not Metade, which is counted in condensed ones. The wide form below wraps at the
            // expanded width.
            M << QStringLiteral("</ce></fn><n>") + QuebraPalavras(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), N / 2) +
                     QStringLiteral("</n>");
            M << QStringLiteral("</ce><c><n>Pendente de autorização</n>");
        } else {
            M << QStringLiteral("</ce></fn><e><n>") + QuebraPalavras(QStringLiteral("EMITIDA EM CONTINGÊNCIA"), E) +
                     QStringLiteral("</n></e>");
            M << QStringLiteral("<c><n>") + AlinhaCentro(QStringLiteral("Pendente de autorização"), C, Preenche) +
                     QStringLiteral("</n>");
        }
    }
    return Linhas(M);
}

QString TZIVoNFeDANFeESCPOS::BlocoConsumidor(bool Estreito)
{
    const int W = Estreito ? Metade : C;
    const TDest& Dest = FpNFe->Dest;
    // A document without any identification gets this single line, and its name and address are
    // not looked at.
    if (Dest.idEstrangeiro.isEmpty() && Dest.CNPJCPF.isEmpty())
        return Linhas({QStringLiteral("<c>CONSUMIDOR NÃO IDENTIFICADO")});
    QString Rotulo;
    // The foreign identification comes first. For the others the length decides: up to 11
    // characters is a CPF, more is a CNPJ, which has 14. The stored value is therefore expected
    // without punctuation.
    if (!Dest.idEstrangeiro.isEmpty())
        Rotulo = QStringLiteral("CONSUMIDOR - Id. Estrangeiro ") + Doc(Dest.idEstrangeiro);
    else if (Dest.CNPJCPF.trimmed().size() <= 11)
        Rotulo = QStringLiteral("CONSUMIDOR - CPF ") + FormatarCPF(Dest.CNPJCPF);
    else
        Rotulo = QStringLiteral("CONSUMIDOR - CNPJ ") + FormatarCNPJ(Dest.CNPJCPF);
    QStringList M;
    M << QStringLiteral("</ce><c><n>") + QuebraPalavras(Rotulo, W) + QStringLiteral("</n> ");
    M << QuebraPalavras(Doc(Dest.xNome.trimmed()), W);
    const TenderDest& End = Dest.EnderDest;
    QString Endereco = End.xLgr.trimmed() + u' ';
    // The number is printed only together with a street, since it means nothing alone.
    if (!End.xLgr.trimmed().isEmpty())
        Endereco += End.nro.trimmed();
    Endereco += u' ' + End.xCpl.trimmed() + u' ' + End.xBairro.trimmed() + u' ' + End.xMun.trimmed() + u' ' +
                End.UF.trimmed();
    // The separators are added even around empty parts, so an address with no data is nothing but
    // blanks. Trimming makes it empty and the line is left out.
    Endereco = Endereco.trimmed();
    if (!Endereco.isEmpty())
        M << QStringLiteral("<c>") + QuebraPalavras(Doc(Endereco), W);
    return Linhas(M);
}

QString TZIVoNFeDANFeESCPOS::BlocoIdentificacao(bool Estreito)
{
    const int W = Estreito ? Metade : C;
    const QString Quebra = Estreito ? CRLF : QStringLiteral(" ");
    // A "|" in the texts below marks a place to break: a new line in the narrow form and a blank
    // in the wide one. Doc replaces any that comes from the document, so only those written here
    // count.
    const auto Troca = [&Quebra](QString Texto) { return Texto.replace(u'|', Quebra); };
    const QString Protocolo = ProtocoloDoc();
    // Number 123 of series 1 gives "NFC-e nº 000000123 Série 001". The bold closed at the end is
    // opened where this line is added to the text.
    QString Linha1 = QStringLiteral("NFC-e nº ") + IntToStrZero(FpNFe->Ide.nNF, 9) + QStringLiteral(" Série ") +
                     IntToStrZero(FpNFe->Ide.serie, 3) + u'|' + DataHora(FpNFe->Ide.dEmi) + QStringLiteral("</n>");
    // The copy is named only while there is no protocol.
    if (Protocolo.isEmpty())
        Linha1 += ViaConsumidor ? QStringLiteral("|Via Consumidor") : QStringLiteral("|Via Empresa");
    QString Texto = QStringLiteral("</ce><c><n>") + QuebraPalavras(Troca(Linha1), W) + CRLF;
    // An offline emission with no protocol yet skips the authorisation lines; any other document
    // prints them.
    if (!(FpNFe->Ide.tpEmis == teOffLine && Protocolo.isEmpty())) {
        Texto += Troca(QStringLiteral("<c><n>Protocolo de Autorização:</n>|") + Doc(Protocolo)) + CRLF;
        // An unset reception date is left out instead of being printed as a zero date.
        if (!EhDataHoraZero(FpNFe->procNFe.dhRecbto))
            Texto += Troca(QStringLiteral("<c><n>Data de Autorização</n>|") + DataHora(FpNFe->procNFe.dhRecbto)) + CRLF;
    }
    return Texto + QStringLiteral("</fn>");
}

QString TZIVoNFeDANFeESCPOS::BlocoQRCode(const QString& QRCode, bool Evento)
{
    QStringList M;
    if (Evento)
        M << QStringLiteral("</fn></linha_simples>") << QStringLiteral("</ce>Consulta via leitor de QR Code");
    // The settings are written ahead of the code because the printer applies them in the order it
    // meets them. The configured module width is used up to a limit of 4: 3 stays 3, and 6 becomes
    // 4.
    M << QStringLiteral("<qrcode_tipo>2</qrcode_tipo><qrcode_error>0</qrcode_error><qrcode_largura>") +
             QString::number(std::min(FPosPrinter->ConfigQRCode()->LarguraModulo(), 4)) +
             QStringLiteral("</qrcode_largura><qrcode>") + QRCode + QStringLiteral("</qrcode>");
    // Only the event receipt shows the protocol under the code; the consumer receipt has it in
    // BlocoIdentificacao.
    if (Evento) {
        const QDateTime Recebimento = FpNFe->procNFe.dhRecbto;
        M << QStringLiteral("<c>Protocolo de Autorização");
        M << QStringLiteral("<c>") + Doc(ProtocoloDoc()) + u' ' +
                 (EhDataHoraZero(Recebimento) ? QString() : DataHora(Recebimento)) + QStringLiteral("</fn>");
        M << QStringLiteral("</linha_simples>");
    }
    return Linhas(M);
}

// ------------------------------------------------------------------ event receipt

void TZIVoNFeDANFeESCPOS::MontaEvento(QStringList& L, const TInfEventoCollectionItem& Evento)
{
    MontaCabecalho(L);
    const TIde& Ide = FpNFe->Ide;
    // The bold opened here runs through the number line and is closed after the issue date.
    L << QStringLiteral("</fn></ce><n>Nota Fiscal para Consumidor Final</n>");
    L << QStringLiteral("Número: ") + IntToStrZero(Ide.nNF, 9) + QStringLiteral(" Série: ") + IntToStrZero(Ide.serie, 3);
    L << QStringLiteral("Emissão: ") + DataHora(Ide.dEmi) + QStringLiteral("</n>");
    if (FpNFe->Total.ICMSTot.vNF > Currency())
        L << QStringLiteral("Valor Documento: R$ ") + Dinheiro(FpNFe->Total.ICMSTot.vNF) + QStringLiteral("</n>");
    L << QStringLiteral(" ");
    L << QStringLiteral("<c>CHAVE ACESSO");
    L << FormatarChaveAcesso(SoNumeros(FpNFe->infNFe.ID));
    L << QStringLiteral("</linha_simples>");
    L << QStringLiteral("</fn><n>EVENTO</n>");

    // Inf is the event as it was sent and Ret is the answer to it. The status, protocol,
    // registration date and environment shown below come from the answer.
    const TInfEvento& Inf = Evento.InfEvento;
    const TRetInfEvento& Ret = Evento.RetInfEvento;
    // Labels are padded to 11 characters so that the values start in the same column: "Evento:"
    // gets 4 blanks and "Descrição:" gets 1.
    const auto Campo = [&L](const QString& Rotulo, const QString& Valor, const QString& Prefixo = QString()) {
        L << Prefixo + AlinhaEsquerda(Rotulo, 11) + Valor;
    };
    // Only the first field carries the font and alignment tags; they stay in force for the fields
    // after it.
    Campo(QStringLiteral("Evento:"), Inf.TipoEvento(), QStringLiteral("</fn></ae>"));
    Campo(QStringLiteral("Descrição:"), Inf.DescEvento());
    Campo(QStringLiteral("Orgão:"), QString::number(Inf.cOrgao()));
    // Any environment other than production is announced as having no fiscal value.
    Campo(QStringLiteral("Ambiente:"), Ret.tpAmb != taProducao ? QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")
                                                               : QStringLiteral("PRODUCAO"));
    Campo(QStringLiteral("Emissão:"), DataHora(Inf.dhEvento));
    Campo(QStringLiteral("Sequencia:"), QString::number(Inf.nSeqEvento));
    Campo(QStringLiteral("Versão:"), Doc(Inf.versaoEvento));
    Campo(QStringLiteral("Status:"), Doc(Ret.xMotivo));
    Campo(QStringLiteral("Protocolo:"), Doc(Ret.nProt));
    Campo(QStringLiteral("Registro:"), DataHora(Ret.dhRegEvento));
    L << QStringLiteral("</linha_simples>");

    L << BlocoConsumidor(false);
    const TDetEvento& Det = Inf.detEvento;
    // Only one of the two texts is printed; a justification takes precedence over a correction. An
    // event with neither goes straight on to the QR code.
    if (!Det.xJust.isEmpty()) {
        L << QStringLiteral("</linha_simples>") << QStringLiteral("</fn></ce><n>JUSTIFICATIVA</n>")
          << QStringLiteral("</fn></ae>") + Doc(Det.xJust);
    } else if (!Det.xCorrecao.isEmpty()) {
        L << QStringLiteral("</linha_simples>") << QStringLiteral("</fn></ce><n>CORREÇÃO</n>")
          << QStringLiteral("</fn></ae>") + Doc(Det.xCorrecao);
    }
    // The QR code is that of the invoice, not of the event; the flag adds the heading, the rules
    // and the protocol lines around it.
    L << BlocoQRCode(TextoQRCode(), true);
    MontaRodape(L);
}
