// The fiscal printer component: the PAF footer of a fiscal coupon, composed from the
// footer information InfoRodapeCupom (MD5, document numbers, fuellings, restaurant
// check, state consumer programmes, approximate taxes, vehicle plate).

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

using namespace ZIVoECFDocumento;

namespace {
// Composes the text block that closes a fiscal coupon and keeps the record it is built from.
// Callers fill the record, partly through its own setter and list, and GetRodapePaf then turns it
// into one string: the MD5, the document numbers, then fuel, restaurant, programme and tax texts,
// and last the plate. The helpers here each build one part and give an empty string when it does
// not apply. Some parts also read the open coupon and the printer, so the result depends on their
// state at that moment. Composing uses up the fuel list, while the other data stays until it is
// cleared or overwritten.
const QChar LF = u'\n';

// Part of the subtotal, in percent; 0 for a subtotal of 0.
double Percentual(double Valor, double Subtotal) { return Subtotal == 0 ? 0 : Valor / Subtotal * 100; }

// An amount of the footer: ",#0.00".
QString Valor(double V) { return TextoValor(",#0.00", V); }

// One line per fuelling of the list: nozzle, totaliser readings, volume and "A"/"M".
QString LinhasCombustivel(const TZIVORodapeAbastecimentos& Lista)
{
    QString r;
    if (!Lista.Imprimir)
        return r;
    for (const TZIVORodapeAbastecimento* a : Lista) {
        r += LF + QStringLiteral("#CF:B") + ZerosEsquerdaMinimo(a->Bico, 2) + QStringLiteral(" EI") +
             TextoValor("0000000.000", a->EI) + QStringLiteral(" EF") + TextoValor("0000000.000", a->EF) +
             QStringLiteral(" V") + TextoValor("0.000", a->Volume);
        // Automatico wins when both flags are set; with neither, the line ends at the volume.
        if (a->Automatico)
            r += u'A';
        else if (a->Manual)
            r += u'M';
    }
    return r;
}

// The table or customer account of a restaurant coupon and its conference receipt.
QString LinhaRestaurante(const TZIVoECFRodapeRestaurante& R)
{
    if (!R.Imprimir)
        return QString();
    const QString onde = R.ContaCliente ? QStringLiteral("Conta de Cliente") : QStringLiteral("Mesa");
    // Without a document number there is no conference receipt to cite, so the line names the
    // table or account and says in words that none was issued.
    if (R.COO < 1)
        return LF + onde + u' ' + R.Mesa + QStringLiteral(" – SEM EMISSÃO DE CONFERÊNCIA DE ") + onde.toUpper();
    QString r = LF + QStringLiteral("ECF:") + ZerosEsquerdaMinimo(R.ECF, 3) + QStringLiteral(" - Conf. de ") + onde;
    if (R.CER > 0)
        r += QStringLiteral(" - CER:") + ZerosEsquerdaMinimo(R.CER, 4);
    return r + QStringLiteral(" – COO:") + ZerosEsquerdaMinimo(R.COO, 6);
}

// The subtotal in cents: times 100, rounded to 9 decimals, cut to a whole number.
QString Centavos(double Subtotal)
{
    // Rounding comes before the cut because binary fractions fall just short: 19.99 * 100 gives
    // 1998.9999999999998, which would be cut to 1998 but is rounded to 1999 first. Real fractions
    // of a cent are still dropped: 10.129 gives 1012.
    return QString::number(qint64(TruncaDecimais(ArredondaDecimais(Subtotal * 100, 9, raMeioAcima), 0)));
}
}  // namespace

QString TZIVoECF::GetRodapePaf()
{
    TZIVoECFRodape& info = *InfoRodapeCupom();
    const QString S = fsQuebraLinhaRodape ? QStringLiteral("\r\n") : QString();

    QString rodape;
    if (!Trim(info.MD5()).isEmpty()) {
        rodape = QStringLiteral("MD-5:") + Trim(info.MD5());
        const TZIVoECFConsumidor& consumidor = *Consumidor();
        // The mark belongs to the MD5 line, so a footer without an MD5 never carries it, even when
        // the consumer's document was sent.
        if (info.NotaLegalDF.Imprimir && consumidor.Enviado() && !consumidor.Documento().isEmpty())
            rodape += QStringLiteral("\"NL\"");
    }
    // Without line breaks the documents follow on the line, but a line never grows past
    // the printer's columns: a document that would not fit starts a line of its own.
    auto documento = [&](const QString& Prefixo, const QString& Numero) {
        if (Trim(Numero).isEmpty())
            return;
        const QString peca = Prefixo + Trim(Numero);
        QString separador = S;
        // Only the mode without line breaks measures the width, and the first piece on an empty
        // footer needs no separator.
        if (separador.isEmpty() && !rodape.isEmpty()) {
            // Start of the current last line; with no break yet lastIndexOf gives -1, so the start
            // is 0.
            const qsizetype inicio = qMax(rodape.lastIndexOf(LF), rodape.lastIndexOf(u'\r')) + 1;
            const int colunas = Colunas();
            // With 48 columns, 40 characters on the line and a piece of 10, 50 exceeds 48 and the
            // piece moves down. A piece longer than a whole line is not cut, and a width of 0
            // turns the check off.
            if (colunas > 0 && rodape.size() - inicio + peca.size() > colunas)
                separador = LF;
        }
        rodape += separador + peca;
    };
    documento(QStringLiteral("PV"), info.PreVenda);
    documento(QStringLiteral("DAV"), info.Dav);
    documento(QStringLiteral("Fórmula manipulada conf. DAV nº : "), info.DavFarm);
    documento(QStringLiteral("DAV-OS"), info.DavOs);
    documento(QStringLiteral("NF:"), info.NF);

    // The state consumer programme: the first that applies.
    auto linhasPrograma = [&]() -> QString {
        // The printer is read in the order of the text.
        if (info.CupomMania) {
            // C++ does not fix the order in which the operands of + are evaluated, so each printer
            // value goes into a constant first; reading them inside the expression could change
            // the order.
            const QString ie = SoNumeros(IE()).left(8);
            const QString data = FormatDateTime(QStringLiteral("ddmmyy"), DataHora());
            // A number that cannot be read as an integer counts as 0, so the field is still
            // filled.
            const QString coo = ZerosEsquerdaMinimo(StrToInt64Def(Trim(NumCupom()), 0), 6);
            const QString ecf = ZerosEsquerdaMinimo(StrToInt64Def(Trim(NumECF()), 0), 3);
            return LF + QStringLiteral("CUPOM MANIA, CONCORRA A PRÊMIOS") + LF + QStringLiteral("ENVIE SMS P/ 6789: ") +
                   ie + data + coo + ecf + LF + QStringLiteral("PROCON: Av. Rio Branco, 25 - Centro–RJ. Tel: 151") +
                   LF + QStringLiteral("ALERJ - Rua da Alfandega, 8 - Tel. 0800 2827060");
        }
        if (info.MinasLegal) {
            const QString cnpj = SoNumeros(CNPJ());
            const QString data = FormatDateTime(QStringLiteral("ddmmyyyy"), DataHora());
            const QString centavos = Centavos(Subtotal());
            return LF + QStringLiteral("MINAS LEGAL: ") + cnpj + u' ' + data + u' ' + centavos;
        }
        if (info.ParaibaLegal) {
            const QString ie = SoNumeros(IE());
            const QString data = FormatDateTime(QStringLiteral("ddmmyyyy"), DataHora());
            // Taken as the printer gives it, without the conversion and zero padding used for
            // CUPOM MANIA.
            const QString coo = NumCupom();
            const QString centavos = Centavos(Subtotal());
            return LF + QStringLiteral("PARAÍBA LEGAL – RECEITA CIDADÃ") + LF + QStringLiteral("TORPEDO PREMIADO:") +
                   LF + ie + u' ' + data + u' ' + coo + u' ' + centavos;
        }
        if (info.NotaLegalDF.Imprimir) {
            QString r;
            if (info.NotaLegalDF.ProgramaDeCredito)
                r = LF + QStringLiteral("ESTABELECIMENTO INCLUÍDO NO PROGRAMA DE") + LF +
                    QStringLiteral("CONCESSÃO DE CRÉDITOS - LEI Nº 4.159/2008.");
            return r + LF + QStringLiteral("<n>NOTA LEGAL:</n>") + QStringLiteral(" ICMS = ") +
                   Valor(info.NotaLegalDF.ValorICMS) + QStringLiteral(" ISS = ") + Valor(info.NotaLegalDF.ValorISS);
        }
        return QString();
    };

    // The approximate taxes of the sale. A wording of the tax table is filled by the
    // checked formatter: its placeholders never reach a printf of their own.
    auto linhaImposto = [&]() -> QString {
        const TZIVoECFRodapeImposto& imposto = info.Imposto;
        const bool comTexto = !Trim(imposto.Texto).isEmpty();
        // Carries its own line feed and serves only the texts built from the three separate taxes;
        // the single total puts its source on the same line, and a wording from Texto gets neither
        // source nor key.
        const QString fonte = Trim(imposto.Fonte).isEmpty() ? QString() : LF + QStringLiteral("Fonte:") + imposto.Fonte;
        // A single total takes precedence: the federal, state and municipal values are then
        // ignored.
        if (imposto.ValorAproximado > 0) {
            const double p = Percentual(imposto.ValorAproximado, Subtotal());
            // The wording receives two numbers here, amount and percentage, but six in the split
            // case below, so its placeholders must match the kind of values supplied.
            if (comTexto)
                return FormatNumeros(imposto.Texto, {imposto.ValorAproximado, p});
            QString r = QStringLiteral("Val.Aprox.Impostos R$") + Valor(imposto.ValorAproximado) +
                        TextoValor("(,#0.00%)", p);
            if (!Trim(imposto.Fonte).isEmpty())
                r += QStringLiteral(" Fonte:") + imposto.Fonte;
            return r;
        }
        const double F = imposto.ValorAproximadoFederal;
        const double E = imposto.ValorAproximadoEstadual;
        const double M = imposto.ValorAproximadoMunicipal;
        // One positive value is enough to go on; the federal amount is then printed even if it is
        // 0.
        if (F <= 0 && E <= 0 && M <= 0)
            return QString();
        if (comTexto) {
            const double subtotal = Subtotal();
            return FormatNumeros(imposto.Texto, {F, Percentual(F, subtotal), E, Percentual(E, subtotal), M,
                                                 Percentual(M, subtotal)});
        }
        QString r;
        if (!imposto.ModoCompacto) {
            r = QStringLiteral("Você pagou aproximadamente:") + LF + QStringLiteral("R$ ") + Valor(F) +
                QStringLiteral(" de tributos federais");
            if (E > 0)
                r += LF + QStringLiteral("R$ ") + Valor(E) + QStringLiteral(" de tributos estaduais");
            if (M > 0)
                r += LF + QStringLiteral("R$ ") + Valor(M) + QStringLiteral(" de tributos municipais");
            // What remains for the goods: a subtotal of 100.00 with 13.45 federal and 18.00 state
            // leaves 68.55.
            r += LF + QStringLiteral("R$ ") + Valor(Arredonda2(Subtotal() - M - F - E)) +
                 QStringLiteral(" pelos produtos/serviços");
        } else if (E > 0 && M > 0) {
            r = QStringLiteral("Trib aprox R$:") + Valor(F) + QStringLiteral(" Fed, ") + Valor(E) +
                QStringLiteral(" Est e ") + Valor(M) + QStringLiteral(" Mun");
        } else {
            // The longer words are used when state or municipal tax is absent; the abbreviations
            // above are for all three together.
            r = QStringLiteral("Trib aprox R$:") + Valor(F) + QStringLiteral(" Federal");
            if (E > 0)
                r += QStringLiteral(", ") + Valor(E) + QStringLiteral(" Estadual");
            if (M > 0)
                r += QStringLiteral(", ") + Valor(M) + QStringLiteral(" Municipal");
        }
        return r + fonte + u' ' + Trim(imposto.Chave);
    };

    // A braced list is evaluated left to right, so the parts read the printer in printing order,
    // and all are built before the first is appended. The loop relies on Trim removing line feeds
    // too: it takes off the LF each part begins with and the one left by an empty part before it.
    for (const QString& parte : {LinhasCombustivel(info.PostoCombustivel), LinhaRestaurante(info.Restaurante),
                                 linhasPrograma(), linhaImposto()})
        rodape = Trim(rodape) + LF + Trim(parte);
    if (!Trim(info.Placa).isEmpty())
        rodape += LF + QStringLiteral("Placa: ") + Trim(info.Placa);
    rodape = Trim(rodape);

    // Must follow the composition, which reads this list. A second call therefore returns a footer
    // without fuel lines unless the list is filled and Imprimir set again.
    info.PostoCombustivel.Clear();
    info.PostoCombustivel.Imprimir = false;
    return rodape;
}

// ---------------------------------------------------------------------------
// Footer information

TZIVORodapeAbastecimento* TZIVORodapeAbastecimentos::New()
{
    // The entry is already in the list when it is returned: the caller fills it in place and must
    // not add it again.
    auto* a = new TZIVORodapeAbastecimento;
    Add(a);
    return a;
}


QString SemPrefixoMD5(const QString& MD5)
{
    // The upper-case copy serves only the comparison; the result is cut from the original, so its
    // letters keep their case. The longest prefix is tested first, since testing "MD5" before
    // "MD5:" would leave the colon in "md5:AB12".
    const QString m = MD5.toUpper();
    if (m.startsWith(QLatin1String("MD-5:")))
        return MD5.mid(5);
    if (m.startsWith(QLatin1String("MD5:")))
        return MD5.mid(4);
    if (m.startsWith(QLatin1String("MD5")))
        return MD5.mid(3);
    return MD5;
}

void TZIVoECFRodape::SetMD5(const QString& Valor)
{
    // Writing the stored value back leaves it unchanged; otherwise a text that still begins with
    // "MD5" after one removal would lose a second prefix.
    if (Valor == fpMD5)
        return;
    fpMD5 = SemPrefixoMD5(Valor);
}

// Also run by the constructor. The MD5, plate, programme switches, tax wording and fuel list
// survive, so whoever reuses the object for another coupon must set those that differ.
void TZIVoECFRodape::Clear()
{
    Dav.clear();
    DavFarm.clear();
    DavOs.clear();
    PreVenda.clear();
    NF.clear();
    Restaurante.Imprimir = false;
    Restaurante.ECF = 0;
    Restaurante.CER = 0;
    Restaurante.COO = 0;
    NotaLegalDF.ValorICMS = 0;
    NotaLegalDF.ValorISS = 0;
    Imposto.ValorAproximado = 0;
    Imposto.ValorAproximadoFederal = 0;
    Imposto.ValorAproximadoEstadual = 0;
    Imposto.ValorAproximadoMunicipal = 0;
    Imposto.Fonte.clear();
    Imposto.Chave.clear();
    Imposto.ModoCompacto = false;
}

void TZIVoECFRodape::Assign(const TZIVoECFRodape& Outro)
{
    // Copied directly rather than through SetMD5, so no prefix is removed a second time.
    fpMD5 = Outro.fpMD5;
    PreVenda = Outro.PreVenda;
    Dav = Outro.Dav;
    DavFarm = Outro.DavFarm;
    DavOs = Outro.DavOs;
    NF = Outro.NF;
    Placa = Outro.Placa;
    QtdeKM = Outro.QtdeKM;
    Restaurante = Outro.Restaurante;
    CupomMania = Outro.CupomMania;
    MinasLegal = Outro.MinasLegal;
    ParaibaLegal = Outro.ParaibaLegal;
    NotaLegalDF = Outro.NotaLegalDF;
    Imposto = Outro.Imposto;
    PostoCombustivel.Clear();
    // Each row is copied by value into a new entry, so the two lists share no fuelling and can be
    // changed or emptied independently.
    for (const TZIVORodapeAbastecimento* a : Outro.PostoCombustivel)
        *PostoCombustivel.New() = *a;
    PostoCombustivel.Imprimir = Outro.PostoCombustivel.Imprimir;
}

