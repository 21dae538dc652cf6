// The fiscal printer component: the DAV ("Documento Auxiliar de Venda") printed as a
// management report in the layout of the PAF-ECF rules: heading with the legal notices,
// addressee, repair object and vehicle; one block per item; totals and closing notice.

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

using namespace ZIVoECFDocumento;

namespace {
const QString LinhaSimples = QStringLiteral("</linha_simples>");
const QString LinhaDupla = QStringLiteral("</linha_dupla>");

QString Centro(const QString& Texto) { return QStringLiteral("<ce>") + Texto + QStringLiteral("</ce>"); }

// An amount in a number format of the layout ("R$ %11.2f"), rounded on its decimal digits.
QString Valor(const char* Mascara, double Valor)
{
    // The mask fixes the width as well as the decimals: "R$ %11.2f" turns 12.5 into "R$ " followed
    // by 12.50 padded to 11 columns, 14 in all. A larger amount widens the field rather than being
    // cut.
    return Format(QLatin1String(Mascara), {ArredondaDecimais(Valor, 2, raMeioAcima)});
}

// A quantity: a whole one as its digits right-aligned in 11, else with 3 decimals.
QString Quantidade(double Qtd)
{
    // Truncating and comparing detects a whole number: 3 equals its truncation and prints as "3",
    // while 2.5 does not and prints as 2.500. A value such as 1.9999 also takes the decimal
    // branch, where rounding makes it 2.000.
    const double inteira = TruncaDecimais(Qtd, 0);
    if (inteira == Qtd)
        return AlinhaDireita(QString::number(qint64(inteira)), 11);
    return Format(QStringLiteral("%11.3f"), {ArredondaDecimais(Qtd, 3, raMeioAcima)});
}
}  // namespace

// Sends the whole list to the open report in a single call. Each entry, the last included, gets
// its own CR LF, so an empty string in the list comes out as a blank line.
void TZIVoECF::ImprimeLinhasDAV(const QStringList& Linhas)
{
    QString texto;
    for (const QString& linha : Linhas)
        texto += linha + QStringLiteral("\r\n");
    LinhaRelatorioGerencial(TextoSistema(texto), 0);
}

// Guards DAV_RegistrarItem and DAV_Fechar. It has to run first there, so that a refused call
// throws before the item count or total changes.
void TZIVoECF::VerificaDAVAberto()
{
    if (Estado() != estRelatorio)
        throw EZIVoECFErro(QStringLiteral("Efetue a abertura do DAV antes de continuar."));
}

void TZIVoECF::DAV_Abrir(const QDateTime& AEmissao, const QString& ADescrDocumento, const QString& ANumero,
                         const QString& ASituacao, const QString& AVendedor, const QString& AObservacao,
                         const QString& ACNPJCPF, const QString& ANomeCliente, const QString& AEndereco,
                         const QString& ANumFabricacao, const QString& AMarca, const QString& AModelo,
                         const QString& AAno, const QString& APlaca, const QString& ARenavam, int AIndice)
{
    // Starting from zero here keeps items of an earlier DAV that was never closed out of this
    // one's numbering and total.
    FDAVItemCount = 0;
    FDAVTotal = 0;

    QStringList linhas{LinhaSimples,
                       Centro(QStringLiteral("DOCUMENTO AUXILIAR DE VENDA")),
                       LinhaSimples,
                       Centro(ADescrDocumento + QStringLiteral(" N.") + ANumero),
                       LinhaSimples,
                       Centro(QStringLiteral("NÃO É DOCUMENTO FISCAL")),
                       Centro(QStringLiteral("NÃO COMPROVA PAGAMENTO")),
                       Centro(QStringLiteral("NÃO É VÁLIDO COMO RECIBO E COMO")),
                       Centro(QStringLiteral("GARANTIA DE MERCADORIA")),
                       LinhaSimples,
                       QStringLiteral("Emissao.: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), AEmissao)};
    // Optional lines are left out when empty. The 10-character label plus at most 38 characters
    // fits the 48 columns that the closing totals are aligned to.
    if (!AVendedor.isEmpty())
        linhas << QStringLiteral("Vendedor: ") + AVendedor.left(38);
    if (!ASituacao.isEmpty())
        linhas << QStringLiteral("Situacao: ") + ASituacao.left(38);
    if (!AObservacao.isEmpty())
        linhas << AObservacao;
    // Unlike the optional lines above, the addressee block is printed even when its values are
    // empty.
    linhas << QString() << QStringLiteral("IDENTIFICACAO DO DESTINATÁRIO") << LinhaSimples
           << QStringLiteral("CNPJ/CPF: ") + ACNPJCPF << QStringLiteral("Nome: ") + ANomeCliente
           << QStringLiteral("Endereço: ") + AEndereco;
    // The manufacturing number alone decides whether the repair section appears.
    if (!ANumFabricacao.isEmpty())
        linhas << QString() << QStringLiteral("OBJETO DE CONSERTO") << LinhaSimples << QStringLiteral("Núm. Fabricação:")
               << ANumFabricacao;

    // The table points at the caller's strings instead of copying them, which holds because it is
    // used only within this call. Its order is the print order.
    const std::pair<const char*, const QString*> veiculo[] = {
        {"Marca: ", &AMarca}, {"Modelo: ", &AModelo}, {"Ano: ", &AAno}, {"Placa: ", &APlaca}, {"Renavam: ", &ARenavam}};
    bool cabecalhoVeiculo = false;
    for (const auto& [rotulo, valor] : veiculo) {
        if (valor->isEmpty())
            continue;
        // The heading waits for the first filled field, so a DAV with no vehicle data gets no
        // empty section. With only the plate given, the heading is followed by that one line.
        if (!cabecalhoVeiculo) {
            linhas << QString() << QStringLiteral("VEÍCULO") << LinhaSimples;
            cabecalhoVeiculo = true;
        }
        linhas << QString::fromLatin1(rotulo) + valor->left(38);
    }
    linhas << QString() << LinhaSimples << QStringLiteral("CODIGO DESCRICAO QTD UN VL.UNIT VL.DESC VL.TOTAL")
           << LinhaSimples;

    // The report must be opened before the heading is sent, and the item and closing methods later
    // require the state estRelatorio.
    AbreRelatorioGerencial(AIndice);
    ImprimeLinhasDAV(linhas);
}

void TZIVoECF::DAV_RegistrarItem(const QString& ACodigo, const QString& ADescricao, const QString& AUnid,
                                 double AQuantidade, double AVlrUnitario, double AVlrDesconto, double AVlrAcrescimo,
                                 bool ACancelado)
{
    VerificaDAVAberto();
    // Discount and surcharge are amounts for the whole line, not per unit: 2 units at 10.00 with
    // 1.00 surcharge and 3.00 discount give 18.00.
    const double total = AVlrUnitario * AQuantidade + AVlrAcrescimo - AVlrDesconto;
    // A cancelled item still takes a number and is printed with its amount; it is only kept out of
    // the running total.
    ++FDAVItemCount;
    if (!ACancelado)
        FDAVTotal += total;

    // Two lines per item: number, code and description, then quantity, unit and prices. The number
    // is zero-padded to three digits, so item 7 prints as 007.
    QStringList linhas{
        Format(QStringLiteral("%3.3d"), {FDAVItemCount}) + u' ' + AlinhaEsquerda(ACodigo, 14) + u' ' + ADescricao,
        Quantidade(AQuantidade) + u' ' + AlinhaEsquerda(AUnid, 3) + Valor("R$ %10.2f", AVlrUnitario) +
            Valor("R$ %11.2f", total) + (ACancelado ? QStringLiteral(" Cancelado") : QString())};
    if (AVlrDesconto > 0)
        linhas << Format(QStringLiteral("desconto item %3.3d: R$ %.2f"),
                         {FDAVItemCount, ArredondaDecimais(AVlrDesconto, 2, raMeioAcima)});
    if (AVlrAcrescimo > 0)
        linhas << Format(QStringLiteral("acréscimo item %3.3d: R$ %.2f"),
                         {FDAVItemCount, ArredondaDecimais(AVlrAcrescimo, 2, raMeioAcima)});
    ImprimeLinhasDAV(linhas);
}

void TZIVoECF::DAV_Fechar(const QString& AObservacao, double AVlrDesconto, double AVlrAcrescimo)
{
    VerificaDAVAberto();
    QStringList linhas;
    if (!Trim(AObservacao).isEmpty())
        linhas << QString() << AObservacao;
    // The count includes cancelled items. Both 0 and 1 take the singular form.
    const QString contagem =
        QString::number(FDAVItemCount) + (FDAVItemCount < 2 ? QStringLiteral(" item") : QStringLiteral(" itens"));
    // The document's discount and surcharge apply to the total they are printed under.
    const double total = FDAVTotal - AVlrDesconto + AVlrAcrescimo;
    // The 12 columns of the count and 36 of the total make 48, the width that right-aligns the
    // discount and surcharge lines below. Items of 100.00 with 10.00 discount and 5.00 surcharge
    // show 95.00 here.
    linhas << LinhaSimples
           << AlinhaEsquerda(contagem, 12) +
                  AlinhaDireita(QStringLiteral("Valor Total: ") + Valor("R$ %11.2f", total), 36);
    if (AVlrDesconto > 0)
        linhas << AlinhaDireita(QStringLiteral("Total Desc.: ") + Valor("R$ %11.2f", AVlrDesconto), 48);
    if (AVlrAcrescimo > 0)
        linhas << AlinhaDireita(QStringLiteral("Total Acre.: ") + Valor("R$ %11.2f", AVlrAcrescimo), 48);
    linhas << QString() << QString() << LinhaDupla << Centro(QStringLiteral("É VEDADA A AUTENTICAÇÃO DESTE DOCUMENTO"))
           << LinhaDupla << QString() << QString();

    // The closing text has to go out while the report is still open. Count and total are cleared
    // last, so they keep their values if printing or closing throws.
    ImprimeLinhasDAV(linhas);
    FechaRelatorio();
    FDAVItemCount = 0;
    FDAVTotal = 0;
}
