/*
 * Builds the SINTEGRA file of a period: it reads the company, invoices, printer days and sales
 * from the database, fills the register lists of the data module's component, then writes the file
 * and signs it. GerarSintegra runs the steps in turn and hands them one TGeracao with the period
 * and what earlier steps leave for later ones. The order counts: register 10 comes first because
 * product 75s take their dates from it, and 60M/60A come before 60D, which needs the days and
 * totals they collect. The printer's item sales are adjusted so that register 60D agrees with the
 * Z totals.
 */
#include "USintegra.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "EAD.h"
#include "EmpresaController.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "LeituraFiscal.h"
#include "ProdutoController.h"
#include "RegistroRController.h"
#include "Relogio.h"
#include "SintegraController.h"
#include "SpedFiscalController.h"
#include "UDataModule.h"
#include "sintegra/ZIVoSintegra.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace USintegra {

namespace {

using LeituraFiscal::TCampos;

// The generation in progress.
struct TGeracao {
    // The period as text in day/month/year form, which the controllers' queries and the month
    // arithmetic of register 10 use; Inicio and Fim hold the same two dates as QDate.
    QString DataIni;
    QString DataFim;
    QDate Inicio;
    QDate Fim;
    // Refers to the component owned elsewhere, so a generation must not outlive the data module.
    TZIVoSintegra& Sintegra;
    // The days (60M) of the Z's of the period, and each day's totals (its 60A rows) by
    // the day's Id.
    QList<TSintegra60MVO> Dias;
    QHash<int, QList<TSintegra60AVO>> TotaisDosDias;
};

template <class T>
std::unique_ptr<T> Novo()
{
    return std::make_unique<T>();
}

// A register 75 of a product GTIN over the months of register 10.
void Registro75DoProduto(TGeracao& G, const QString& Gtin, bool DescricaoPDV)
{
    // A product that is not found still gets its 75, with only the code and the dates, so the sale
    // line that names the code is not left without one.
    const std::optional<TProdutoVO> produto = TProdutoController::Consulta(Gtin, 2);
    auto r = Novo<TRegistro75>();
    r->DataInicial = G.Sintegra.Registro10().DataInicial;
    r->DataFinal = G.Sintegra.Registro10().DataFinal;
    r->Codigo = Gtin;
    if (produto) {
        r->NCM = produto->NCM;
        // Register 60D asks for the point-of-sale description; 60R and 61R ask for the full one.
        r->Descricao = DescricaoPDV ? produto->DescricaoPDV : produto->Descricao;
        r->Unidade = produto->UnidadeProduto;
    }
    G.Sintegra.Registros75().Add(std::move(r));
}

void GerarRegistro10e11(TGeracao& G, int Convenio, int Natureza, int Finalidade)
{
    const std::optional<TEmpresaVO> empresa = TEmpresaController::PegaEmpresa(gConfiguracao.IdEmpresa);
    // Without the company there is no header to write, so the whole generation stops here.
    if (!empresa)
        throw Exception(QStringLiteral("Não foi possível ler a empresa %1").arg(gConfiguracao.IdEmpresa));
    TRegistro10& r10 = G.Sintegra.Registro10();
    // The component is reused between generations, so a fresh value clears what the last one left;
    // register 11 below is treated the same way.
    r10 = TRegistro10();
    r10.CNPJ = empresa->Cnpj;
    r10.Inscricao = empresa->InscricaoEstadual;
    r10.RazaoSocial = empresa->RazaoSocial;
    r10.Cidade = empresa->Cidade;
    r10.Estado = empresa->Uf;
    r10.Telefone = empresa->Fone;
    // The header covers whole months whatever days were typed. mid(2) keeps the text from the
    // first slash on, so a period from 15/03 to 10/04 becomes 01/03 to 30/04, UltimoDiaMes
    // supplying the 30.
    r10.DataInicial = StrToDate(QStringLiteral("01") + G.DataIni.mid(2));
    r10.DataFinal = StrToDate(Biblioteca::UltimoDiaMes(G.Fim) + G.DataFim.mid(2));
    r10.CodigoConvenio = QString::number(Convenio);
    r10.NaturezaInformacoes = QString::number(Natureza);
    r10.FinalidadeArquivo = QString::number(Finalidade);
    TRegistro11& r11 = G.Sintegra.Registro11();
    r11 = TRegistro11();
    r11.Endereco = empresa->Logradouro;
    r11.Numero = empresa->Numero;
    r11.Bairro = empresa->Bairro;
    r11.Cep = empresa->Cep;
    r11.Responsavel = empresa->Contato;
    r11.Telefone = empresa->Fone;
}

void GerarRegistro50e54e75(TGeracao& G)
{
    const std::optional<QList<TSintegraVO>> notas = TSintegraController::Tabela50(G.DataIni, G.DataFim);
    // No list of invoices means no 50, 54 or 75 from them; the other registers are still
    // generated.
    if (!notas)
        return;
    for (const TSintegraVO& n : *notas) {
        auto r = Novo<TRegistro50>();
        r->CPFCNPJ = n.CPFCNPJ;
        r->Inscricao = n.Inscricao;
        r->DataDocumento = n.DataDocumento.date();
        r->UF = n.UF;
        r->ValorContabil = n.ValorContabil;
        r->Modelo = n.Modelo;
        r->Serie = n.Serie;
        r->Numero = n.Numero;
        r->Cfop = n.Cfop;
        r->EmissorDocumento = n.EmissorDocumento;
        r->BasedeCalculo = n.BasedeCalculo;
        r->Icms = n.Icms;
        r->Isentas = n.Isentas;
        r->Outras = n.Outras;
        r->Situacao = n.Situacao;
        r->Aliquota = n.AliquotaICMS;
        G.Sintegra.Registros50().Add(std::move(r));
    }
    for (const TSintegraVO& n : *notas) {
        const std::optional<QList<TSintegraVO>> itens = TSintegraController::Registro54e75(QString::number(n.Id));
        // An invoice without an item list keeps its 50 and simply has no 54.
        if (!itens)
            continue;
        for (const TSintegraVO& i : *itens) {
            auto r = Novo<TRegistro54>();
            // The fields that identify the invoice, and its CFOP, are repeated from the header row
            // so that each 54 can be matched to its 50; the rest comes from the item.
            r->CPFCNPJ = n.CPFCNPJ;
            r->Modelo = n.Modelo;
            r->Serie = n.Serie;
            r->Numero = n.Numero;
            r->CFOP = n.Cfop;
            r->NumeroItem = i.NumeroItem.toInt();
            r->Descricao = i.Descricao;
            r->CST = i.CST;
            r->Codigo = i.Codigo;
            r->Quantidade = i.Quantidade;
            r->Valor = i.Valor;
            r->ValorDescontoDespesa = i.Despesas;
            r->BasedeCalculo = i.BasedeCalculo;
            r->BaseST = i.BaseST;
            r->ValorIpi = i.ValorIpi;
            r->Aliquota = i.AliquotaICMS;
            G.Sintegra.Registros54().Add(std::move(r));
            // An item without a description gets its 54 but no 75, as there would be nothing to
            // describe the code with.
            if (i.Descricao.isEmpty())
                continue;
            auto r75 = Novo<TRegistro75>();
            r75->DataInicial = G.Inicio;
            r75->DataFinal = G.Fim;
            r75->Codigo = i.Codigo;
            r75->NCM = i.NCM;
            r75->Descricao = i.Descricao;
            r75->Unidade = i.Unidade;
            r75->AliquotaIpi = i.AliquotaIpi;
            r75->AliquotaICMS = i.AliquotaICMS;
            r75->Reducao = i.Reducao;
            r75->BaseST = i.BaseST;
            G.Sintegra.Registros75().Add(std::move(r75));
        }
    }
}

void GerarRegistro60MA(TGeracao& G)
{
    const std::optional<QList<TSintegra60MVO>> dias = TSintegraController::Tabela60M(G.DataIni, G.DataFim);
    if (!dias)
        return;
    for (const TSintegra60MVO& d : *dias) {
        auto m = Novo<TRegistro60M>();
        m->Emissao = Biblioteca::DataIsoParaData(d.DataEmissao);
        m->NumSerie = d.SerieImpressora;
        m->NumOrdem = d.NumeroEquipamento;
        // A day stored without a model counts as "2D", the same model DiaSintegraDoRegistro
        // writes.
        m->ModeloDoc = d.ModeloDocumentoFiscal.isEmpty() ? QStringLiteral("2D") : d.ModeloDocumentoFiscal;
        m->CooInicial = d.COOInicial;
        m->CooFinal = d.COOFinal;
        m->CRZ = d.CRZ;
        m->CRO = d.CRO;
        m->VendaBruta = d.VendaBruta;
        m->ValorGT = d.GrandeTotal;
        // Copied out because the next line moves m away, and the day's 60A rows still need the
        // date.
        const QDate emissao = m->Emissao;
        G.Sintegra.Registros60M().Add(std::move(m));
        // The day is kept even when it has no 60A rows. TotaisDosDias then has no entry for it,
        // and looking it up gives an empty list.
        G.Dias << d;
        const std::optional<QList<TSintegra60AVO>> totais = TSintegraController::Tabela60A(d.Id);
        if (!totais)
            continue;
        G.TotaisDosDias.insert(d.Id, *totais);
        for (const TSintegra60AVO& t : *totais) {
            auto a = Novo<TRegistro60A>();
            a->Emissao = emissao;
            a->NumSerie = d.SerieImpressora;
            // Stored rates such as "18" or "4,5" become "1800" and "0450", while F, I, N, DESC and
            // CANC pass unchanged.
            a->StAliquota = CodigoAliquota(t.SituacaoTributaria);
            a->Valor = t.Valor;
            G.Sintegra.Registros60A().Add(std::move(a));
        }
    }
}

// The situation of the Z's totals a 60D situation ("1800", "F", "I", "N") counts in;
// none for a rate of 0.
QString SituacaoDaReducao(const QString& Situacao60D)
{
    const QString s = Situacao60D.trimmed();
    if (s == u"F" || s == u"I" || s == u"N")
        return s;
    // Only a four-digit rate other than "0000" gets the T: "1800" gives "T1800". Everything else
    // gives an empty text, which is how DESC and CANC stay out of the totals when the 60A rows are
    // used.
    return s.size() == 4 && Biblioteca::ApenasDigitos(s) == s && s != u"0000" ? u'T' + s : QString();
}

// The Z's totals of a day's 60M per situation ("T1800", "F", "I", "N"): the R03 rows of
// the printer's Z of that CRZ (of that day when the serial finds none); for a Z the
// database has no R02 of (a day written from the printer's last Z when a movement was
// resumed: a Z made elsewhere, or its records lost with the database), the day's 60A
// rows, which hold the same Z's totals.
QMap<QString, Currency> TotaisDoDia(const TGeracao& G, const TSintegra60MVO& Dia)
{
    // When several Z's match, the one with the lowest ID is used, here and in the search by day.
    QList<int> reducoes = LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(), QStringLiteral("select ID from R02 where SERIE_ECF = ? and CRZ = ? order by ID"),
        {Dia.SerieImpressora.trimmed(), Dia.CRZ}, [](const TCampos& c) { return c.Inteiro("ID"); });
    if (reducoes.isEmpty())
        reducoes = LeituraFiscal::Todos<int>(
            ConsultaBanco::Local(), QStringLiteral("select ID from R02 where CRZ = ? and DATA_MOVIMENTO = ? order by ID"),
            {Dia.CRZ, Biblioteca::DataIsoParaData(Dia.DataEmissao)}, [](const TCampos& c) { return c.Inteiro("ID"); });
    // Once an R02 is found its R03 rows decide alone: if there are none, the totals are built from
    // an empty list and the 60A rows are not consulted.
    if (!reducoes.isEmpty())
        return TotaisDaReducao::DaReducao(TRegistroRController::TabelaR03(reducoes.first()).value_or(QList<TR03VO>()));
    QMap<QString, Currency> totais;
    for (const TSintegra60AVO& t : G.TotaisDosDias.value(Dia.Id)) {
        const QString situacao = SituacaoDaReducao(CodigoAliquota(t.SituacaoTributaria));
        // Added up rather than assigned, because two rows can end in the same situation: an ICMS
        // rate and an ISSQN rate of 5 both become "T0500".
        if (!situacao.isEmpty())
            totais[situacao] += Currency::FromDouble(t.Valor);
    }
    return totais;
}

// A 60D line: a product's (or, with Codigo "RZ" and the situation, what the products
// do not give of the Z's total).
struct TLinha60D {
    QString Codigo;
    double Quantidade = 0;
    QString Situacao;  // as register 60D writes it
    Currency Valor;
    Currency Base;
    Currency Icms;
};

// A day's 60D (Dia the day of a printer, Totais its Z's totals per situation, none for a
// day without a Z): its products' lines (Produtos; none for a day whose Z was rebuilt
// from the printer's memory, whose items the database lost) brought to the Z's totals
// per situation, as the SPED file's C490 of the day are: what the products lack of a situation's total under a code of its own,
// "RZ" and the situation ("RZ1800", "RZF"), that a 75 names; what they pass it taken from
// the largest lines. A rate's lines carry their value as base and the rate on the rate's
// total, to the cent, as ICMS; the other situations their value only.
void GerarRegistro60DDoDia(TGeracao& G, const TSintegra60MVO& Dia, const QMap<QString, Currency>& Totais,
                           const QList<TSintegra60DVO>& Produtos, QSet<QString>& Codigos)
{
    // linhas, valores and situacoes run in parallel: the same index is the same line in all three,
    // so whatever is appended to one must be appended to the others.
    QList<TLinha60D> linhas;
    QList<Currency> valores;
    QStringList situacoes;
    for (const TSintegra60DVO& p : Produtos) {
        // The value is left empty here and filled in after the adjustment. Base and ICMS start as
        // the items have them, which is what a line without a situation, such as one of rate
        // "0000", keeps to the end.
        linhas << TLinha60D{p.GTIN, p.SomaQuantidade, p.SituacaoTributaria, {}, Currency::FromDouble(p.SomaBaseICMS),
                            Currency::FromDouble(p.SomaValorICMS)};
        valores << Currency::FromDouble(p.SomaValor);
        situacoes << SituacaoDaReducao(p.SituacaoTributaria);
    }
    // With lines of 60.00 and 30.00 at T1800, a Z total of 100.00 leaves 10.00 lacking, which
    // becomes line "RZ1800" below. A Z total of 85.00 takes 5.00 from the larger line, leaving
    // 55.00 and 30.00.
    const QMap<QString, Currency> faltas = TotaisDaReducao::Ajusta(valores, situacoes, Totais);
    // The rates first, then exempt, not taxed and substitution (the order of their CSTs).
    QStringList ordem = faltas.keys();
    // The position of the first letter in "TINF" sets the group. The map's keys are already sorted
    // and the sort is stable, so the rates stay ascending: T0700, T1800, I, N, F.
    std::stable_sort(ordem.begin(), ordem.end(), [](const QString& A, const QString& B) {
        static const QString grupos = QStringLiteral("TINF");
        return grupos.indexOf(A.left(1)) < grupos.indexOf(B.left(1));
    });
    for (const QString& s : std::as_const(ordem)) {
        // The code and the written situation go without the T ("1800"), while situacoes keeps it
        // because the rate calculation below expects that form.
        const QString situacao = s.startsWith(u'T') ? s.mid(1) : s;
        linhas << TLinha60D{QStringLiteral("RZ") + situacao, 1, situacao, {}, {}, {}};
        valores << faltas.value(s);
        situacoes << s;
    }
    // Line indexes per rate, so that the ICMS can be worked out on each rate's total instead of
    // line by line.
    QMap<QString, QList<int>> porTaxa;
    for (int i = 0; i < linhas.size(); ++i) {
        linhas[i].Valor = valores[i];
        if (!situacoes[i].isEmpty()) {
            linhas[i].Base = linhas[i].Icms = Currency();
            if (TotaisDaReducao::Taxa(situacoes[i]) != 0 && valores[i] != Currency())
                porTaxa[situacoes[i]] << i;
        }
    }
    for (auto t = porTaxa.cbegin(); t != porTaxa.cend(); ++t) {
        QList<Currency> bases;
        for (int i : t.value())
            bases << valores[i];
        // Working on the total avoids piling up rounding: three lines of 0.10 at 18% owe 0.05
        // together (0.30 gives 0.054), while rounding each 0.018 to 0.02 would make 0.06. The
        // result has one amount per base, in the same order.
        const QList<Currency> icms = TotaisDaReducao::Icms(bases, TotaisDaReducao::Taxa(t.key()));
        for (int n = 0; n < t.value().size(); ++n) {
            linhas[t.value()[n]].Base = bases[n];
            linhas[t.value()[n]].Icms = icms[n];
        }
    }
    for (const TLinha60D& l : std::as_const(linhas)) {
        // A line that the adjustment brought down to zero is left out, and with it the 75 it would
        // have asked for.
        if (l.Valor == Currency())
            continue;
        auto r = Novo<TRegistro60D>();
        r->Emissao = Biblioteca::DataIsoParaData(Dia.DataEmissao);
        r->NumSerie = Dia.SerieImpressora;
        r->Codigo = l.Codigo;
        r->Quantidade = l.Quantidade;
        r->Valor = l.Valor.ToDouble();
        r->BaseDeCalculo = l.Base.ToDouble();
        r->StAliquota = l.Situacao;
        r->ValorIcms = l.Icms.ToDouble();
        G.Sintegra.Registros60D().Add(std::move(r));
        // A product's 75 is read from the product table; an "RZ" code has no product behind it, so
        // its 75 is put together below.
        if (!l.Codigo.startsWith(QLatin1String("RZ"))) {
            Registro75DoProduto(G, l.Codigo, true);
            continue;
        }
        // The set is shared by all days and printers of the generation, so each "RZ" code is
        // described once, in the words that fit the first day that used it.
        if (Codigos.contains(l.Codigo))
            continue;
        Codigos.insert(l.Codigo);
        // Taxa counts in hundredths of a percent, so 1800 becomes 18.00.
        const double taxa = double(TotaisDaReducao::Taxa(u'T' + l.Situacao)) / 100;
        auto r75 = Novo<TRegistro75>();
        r75->DataInicial = G.Sintegra.Registro10().DataInicial;
        r75->DataFinal = G.Sintegra.Registro10().DataFinal;
        r75->Codigo = l.Codigo;
        r75->Descricao = QStringLiteral("TOTAL DE REDUCAO Z ") +
                         (Dia.Reconstruida ? QStringLiteral("RECONSTRUIDA ") : QStringLiteral("SEM ITENS ")) +
                         (l.Situacao == u"F"   ? QStringLiteral("SUBST. TRIBUTARIA")
                          : l.Situacao == u"I" ? QStringLiteral("ISENTO")
                          : l.Situacao == u"N" ? QStringLiteral("NAO TRIBUTADO")
                                               : QStringLiteral("ALIQ. ") + FormatFloat(QStringLiteral("0.00"), taxa) + u'%');
        r75->Unidade = QStringLiteral("UN");
        r75->AliquotaICMS = taxa;
        G.Sintegra.Registros75().Add(std::move(r75));
    }
}

void GerarRegistro60DeR(TGeracao& G)
{
    // The products of each day and printer.
    QMap<std::pair<QDate, QString>, QList<TSintegra60DVO>> produtos;
    // The serial is trimmed here and again when a day is looked up, so padding in either table
    // cannot keep a day from finding its products.
    for (const TSintegra60DVO& d : TSintegraController::Tabela60D(G.DataIni, G.DataFim))
        produtos[{StrToDate(d.DataEmissao), d.SerieECF.trimmed()}] << d;
    QSet<QString> codigos;
    // take() removes a day's products from the map as they are used, so what is left after this
    // loop belongs to days without a Z. A rebuilt day's items are taken out as well, though not
    // used, or they would come back as sales without a Z.
    for (const TSintegra60MVO& d : std::as_const(G.Dias)) {
        // A rebuilt day's items in the database are not the day's.
        const QList<TSintegra60DVO> doDia =
            produtos.take({Biblioteca::DataIsoParaData(d.DataEmissao), d.SerieImpressora.trimmed()});
        GerarRegistro60DDoDia(G, d, TotaisDoDia(G, d), d.Reconstruida ? QList<TSintegra60DVO>() : doDia, codigos);
    }
    // The sales of a day without a Z, as the items have them.
    for (auto d = produtos.cbegin(); d != produtos.cend(); ++d) {
        TSintegra60MVO dia;
        // Written as ISO text because GerarRegistro60DDoDia reads the date back with
        // DataIsoParaData, as it does for stored days.
        dia.DataEmissao = d.key().first.toString(Qt::ISODate);
        // Each key was created by adding a row to it, so the list has at least one. The serial is
        // taken from that row as stored, not from the trimmed key.
        dia.SerieImpressora = d.value().first().SerieECF;
        GerarRegistro60DDoDia(G, dia, {}, d.value(), codigos);
    }
    for (const TSintegra60RVO& d : TSintegraController::Tabela60R(G.DataIni, G.DataFim)) {

        auto r = Novo<TRegistro60R>();
        r->MesAno = d.MesEmissao + d.AnoEmissao;
        r->Codigo = d.GTIN;
        r->Qtd = d.SomaQuantidade;
        r->Valor = d.SomaValor;
        r->BaseDeCalculo = d.SomaBaseICMS;
        // Here the rate goes in as the four-digit code or letter, unlike register 61R, which takes
        // a number.
        r->Aliquota = CodigoAliquota(d.SituacaoTributaria);
        G.Sintegra.Registros60R().Add(std::move(r));
        Registro75DoProduto(G, d.GTIN, false);
    }
}

// Register 61 per day: the issued NFC-e (model 65, series "U") with their ICMS from
// the items, then the manual invoices (model 02, series "D") with their stored ICMS.
void GerarRegistro61(TGeracao& G)
{
    // One day's documents added together. A Primeiro of 0 means that no document has been seen
    // yet.
    struct TDia {
        int Primeiro = 0;
        int Ultimo = 0;
        Currency Valor;
        Currency Base;
        Currency Icms;
    };
    // Both ends are included, since the queries below use between; these are the typed dates, not
    // the whole months of register 10.
    const QVariantList periodo{G.Inicio, G.Fim};
    QMap<QDate, TDia> nfce;
    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select C.ID, C.DATA_VENDA, C.VALOR_VENDA, C.VALOR_BASE from nfce_cabecalho C "
                       "where C.STATUS_VENDA = 'E' and C.DATA_VENDA between ? and ? order by C.ID"),
        periodo, [&nfce](const TCampos& c) {
            TDia& d = nfce[c.Campo("DATA_VENDA").toDate()];
            const int id = c.Inteiro("ID");
            // The first document replaces the initial 0, which qMin would otherwise keep for good.
            // IDs 41, 42 and 45 give a range of 41 to 45.
            d.Primeiro = d.Primeiro == 0 ? id : qMin(d.Primeiro, id);
            d.Ultimo = qMax(d.Ultimo, id);
            d.Valor += c.Moeda("VALOR_VENDA");
            d.Base += c.Moeda("VALOR_BASE");
            return 0;
        });
    // A second pass over the items, because the ICMS is worked out from each item's value and
    // rate. The filter on sales is the same as above, so the items fall on days that the first
    // pass has already opened.
    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select C.DATA_VENDA, D.VALOR_TOTAL, D.TAXA_ICMS from nfce_detalhe D "
                       "join nfce_cabecalho C on C.ID = D.ID_NFCE_CABECALHO "
                       "where C.STATUS_VENDA = 'E' and C.DATA_VENDA between ? and ? order by D.ID"),
        periodo, [&nfce](const TCampos& c) {
            // Rounded per item before it is added to the day: 10.05 at 18% is 1.809 and counts as
            // 1.81. The order of rounding and adding matters to the cent.
            const Currency icms = c.Moeda("VALOR_TOTAL") * c.Numero("TAXA_ICMS") / qint64(100);
            nfce[c.Campo("DATA_VENDA").toDate()].Icms += ArredondaDecimais(icms, 2, raABNT);
            return 0;
        });
    auto adiciona = [&G](const QDate& Dia, const QString& Modelo, const QString& Serie, const TDia& D) {
        auto r = Novo<TRegistro61>();
        r->Emissao = Dia;
        r->Modelo = Modelo;
        r->Serie = Serie;
        r->NumOrdemInicial = D.Primeiro;
        r->NumOrdemFinal = D.Ultimo;
        r->Valor = D.Valor.ToDouble();
        r->BaseDeCalculo = D.Base.ToDouble();
        r->ValorIcms = D.Icms.ToDouble();
        G.Sintegra.Registros61().Add(std::move(r));
    };
    // Written only now, after both passes, because the ICMS arrives in the second. The map hands
    // the days over in date order.
    for (auto i = nfce.cbegin(); i != nfce.cend(); ++i)
        adiciona(i.key(), QStringLiteral("65"), QStringLiteral("U"), i.value());

    // The database already groups these by day, so each row is a complete register and goes
    // straight to adiciona without an intermediate map.
    LeituraFiscal::Todos<int>(
        ConsultaBanco::Local(),
        QStringLiteral("select DATA_EMISSAO, sum(TOTAL_PRODUTOS) as VALOR, sum(BASE_ICMS) as BASE, sum(ICMS) as ICMS, "
                       "min(NUMERO) as PRIMEIRO, max(NUMERO) as ULTIMO from NOTA_FISCAL_CABECALHO "
                       "where DATA_EMISSAO between ? and ? group by DATA_EMISSAO order by DATA_EMISSAO"),
        periodo, [&adiciona](const TCampos& c) {
            TDia d;
            d.Primeiro = c.Inteiro("PRIMEIRO");
            d.Ultimo = c.Inteiro("ULTIMO");
            d.Valor = c.Moeda("VALOR");
            d.Base = c.Moeda("BASE");
            d.Icms = c.Moeda("ICMS");
            adiciona(c.Campo("DATA_EMISSAO").toDate(), QStringLiteral("02"), QStringLiteral("D"), d);
            return 0;
        });
}

void GerarRegistro61R(TGeracao& G)
{
    // One row per product and month, each also asking for the product's 75 with its full
    // description.
    for (const TSintegra61RVO& d : TSintegraController::Tabela61R(G.DataIni, G.DataFim)) {
        auto r = Novo<TRegistro61R>();
        r->MesAno = d.MesEmissao + d.AnoEmissao;
        r->Codigo = d.GTIN;
        r->Qtd = d.SomaQuantidade;
        r->Valor = d.SomaValor;
        r->BaseDeCalculo = d.SomaBaseICMS;
        double aliquota = 0;
        // The text counts in hundredths, so "1800" gives 18. A text that is not a number, such as
        // a situation letter, gives 0 instead of an error.
        r->Aliquota = TryStrToFloat(d.SituacaoTributaria, aliquota) ? aliquota / 100 : 0;
        G.Sintegra.Registros61R().Add(std::move(r));
        Registro75DoProduto(G, d.GTIN, false);
    }
}

}  // namespace

// Gives a tax situation the form the registers use: four digits for a rate, or the text unchanged
// when it has no digit in it, as with "F" or "CANC". A text with a digit must be a number as a
// whole, since it goes through StrToFloat.
QString CodigoAliquota(const QString& Situacao)
{
    if (Biblioteca::ApenasDigitos(Situacao).isEmpty())
        return Situacao;
    // Two places on each side of the decimal sign, which is then removed: "18" becomes "1800",
    // "4,5" becomes "0450" and "7" becomes "0700".
    const QString texto = Biblioteca::RemoveSinais(FormatFloat(QStringLiteral("00.00"), StrToFloat(Situacao)));
    return QString::fromLatin1(Biblioteca::PreencheEsquerda(texto.toLatin1(), 4, '0'));
}

void GerarSintegra(const QString& DataIni, const QString& DataFim, int CodigoConvenio, int NaturezaInformacoes,
                   int FinalidadeArquivo)
{
    // The component belongs to the data module, so without the module there is nowhere to collect
    // the registers.
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    TZIVoSintegra& sintegra = *FDataModule->ZIVoSintegra;
    // The component lives on between generations; whatever an earlier one left in its lists would
    // otherwise end up in this file too.
    sintegra.LimparRegistros();
    TGeracao g{DataIni, DataFim, StrToDate(DataIni), StrToDate(DataFim), sintegra, {}};
    // The time down to the second is part of the name, so a later generation gets a file of its
    // own instead of replacing this one.
    const QString nome = gConfiguracao.Laudo + Agora().toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".txt");
    const QString arquivo = PastaPrograma() + nome;
    try {
        sintegra.SetFileName(arquivo);
        sintegra.SetVersaoValidador(vv524);
        GerarRegistro10e11(g, CodigoConvenio, NaturezaInformacoes, FinalidadeArquivo);
        GerarRegistro50e54e75(g);
        GerarRegistro60MA(g);
        GerarRegistro60DeR(g);
        GerarRegistro61(g);
        GerarRegistro61R(g);
    } catch (...) {
        // Empties the half-filled lists of the shared component before passing the error on. As
        // the file is written only after this block, a failed step leaves no partial file.
        sintegra.LimparRegistros();
        throw;
    }
    // The file has to be on disk before it can be signed, and its path is announced only after
    // both steps have returned without an exception.
    sintegra.GeraArquivo();
    TEAD_Class::SingEAD(arquivo);
    Dialogs::Informacao(QStringLiteral("Arquivo armazenado em: ") + PastaPrograma() + nome);
}

}  // namespace USintegra
