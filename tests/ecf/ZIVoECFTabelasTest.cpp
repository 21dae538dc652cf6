// Rows, lists and searches of the printer's tables, on the recording driver.
#include "ECFGravador.h"
#include "Formatacao.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the searches: every test starts with a fresh component and driver, with six tables
// of canned rows. The tables are not read here; a search or a list getter brings them in when a
// test first needs them.
class TabelasECF : public ::testing::Test {
protected:
    // Declared before the component, so it is built earlier and destroyed later: the registration
    // is in force for as long as ecf exists.
    TRegistroGravador registro;
    TZIVoECF ecf;
    // Null until SetUp has chosen the model; afterwards it points to the driver that belongs to
    // ecf, so it must not outlive it.
    TECFGravador* g = nullptr;

    void SetUp() override
    {
        // The model comes first, because Gravador(ecf) fetches the driver that this choice puts in
        // the component.
        ecf.SetModelo(ecfTeste);
        g = &Gravador(ecf);
        // The rows are picked to tell neighbouring cases apart. Rate 18 exists as T (01) and as S
        // (03), so the type has to decide; A1 and 0A have letters for the case rules; DINHEIRO has
        // trailing blanks and CARTÃO an accent. F0 carries 100 so that a sum taking it in by
        // mistake is plainly off. The leading 0 of a rate row is not its final number: the list
        // assigns that.
        g->Tabela(QStringLiteral("Aliquotas"), {QStringLiteral("0|01|18|T|0|"), QStringLiteral("0|02|5|S|0|"),
                                                QStringLiteral("0|03|18|S|0|"), QStringLiteral("0|A1|12|T|0|"),
                                                QStringLiteral("0|05|18,5|T|0|")})
            .Tabela(QStringLiteral("TotalizadoresNaoTributados"),
                    {QStringLiteral("F1|T|1,25|"), QStringLiteral("F2|T|2,5|"), QStringLiteral("F0|T|100|"),
                     QStringLiteral("F3|T|0|"),
                     QStringLiteral("I1|T|0|"), QStringLiteral("N1|T|0|"), QStringLiteral("FS1|S|1000|"),
                     QStringLiteral("IS1|S|0|"), QStringLiteral("NS2|S|0|")})
            .Tabela(QStringLiteral("FormasPagamento"),
                    {QStringLiteral("01|DINHEIRO  |-1|0|30/12/1899 00:00:00||"),
                     QStringLiteral("02|CARTÃO|0|0|30/12/1899 00:00:00||"),
                     QStringLiteral("0A|Cheque|-1|0|30/12/1899 00:00:00||")})
            .Tabela(QStringLiteral("RelatoriosGerenciais"), {QStringLiteral("01|GERAL|0")})
            .Tabela(QStringLiteral("ComprovantesNaoFiscais"),
                    {QStringLiteral("01|SANGRIA|0|01|0|0|"), QStringLiteral("02|SUPRIMENTO|0|01|0|0|")})
            .Tabela(QStringLiteral("UnidadesMedida"), {QStringLiteral("01|Kg"), QStringLiteral("02|UN")});
    }
};

// Fields are joined by bars, numbers use a decimal comma and drop trailing zeros (18, not 18,00).
// The management report is the one row type here that ends without a bar.
TEST(LinhasECF, TextoDeCadaLinha)
{
    TZIVoECFAliquota a;
    a.SetSequencia(1);
    a.SetIndice(QStringLiteral("01"));
    a.SetAliquota(18);
    a.SetTotal(1234.5);
    // The type was not set, so the T shows the default of a new rate.
    EXPECT_EQ(a.AsString(), QStringLiteral("1|01|18|T|1234,5|"));
    // Totals go to 2 decimals, an exact half to the even neighbour.
    a.SetTotal(0.125);
    EXPECT_EQ(a.AsString(), QStringLiteral("1|01|18|T|0,12|"));
    a.SetTotal(0.135);
    EXPECT_EQ(a.AsString(), QStringLiteral("1|01|18|T|0,14|"));

    TZIVoECFTotalizadorNaoTributado t;
    t.SetIndice(QStringLiteral("FS1"));
    t.SetTipo(u'S');
    t.SetTotal(2.005);
    // The half in 2.005 goes to the even neighbour 2.00, and its zeros are dropped, leaving 2.
    EXPECT_EQ(t.AsString(), QStringLiteral("FS1|S|2|"));

    TZIVoECFFormaPagamento f;
    f.SetIndice(QStringLiteral("01"));
    f.SetDescricao(QStringLiteral("DINHEIRO"));
    f.SetTotal(10.5);
    // Shows the defaults: PermiteVinculado is true, written -1, and a date that was not set is
    // written as 30/12/1899 00:00:00. False is written 0, as the second text shows.
    EXPECT_EQ(f.AsString(), QStringLiteral("01|DINHEIRO|-1|10,5|30/12/1899 00:00:00||"));
    f.SetPermiteVinculado(false);
    f.SetData(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    f.SetTipoDoc(QStringLiteral("CF"));
    EXPECT_EQ(f.AsString(), QStringLiteral("01|DINHEIRO|0|10,5|15/03/2024 10:20:30|CF|"));

    TZIVoECFRelatorioGerencial r;
    r.SetIndice(QStringLiteral("01"));
    r.SetDescricao(QStringLiteral("GERAL"));
    r.SetContador(3);
    EXPECT_EQ(r.AsString(), QStringLiteral("01|GERAL|3"));

    TZIVoECFComprovanteNaoFiscal c;
    c.SetIndice(QStringLiteral("01"));
    c.SetDescricao(QStringLiteral("SANGRIA"));
    c.SetFormaPagamento(QStringLiteral("01"));
    c.SetTotal(2.5);
    c.SetContador(4);
    EXPECT_EQ(c.AsString(), QStringLiteral("01|SANGRIA|-1|01|2,5|4|"));
}

TEST(LinhasECF, TextoIndependeDoLocalDaMaquina)
{
    // The default locale is shared by the whole process, so the current one is kept and put back
    // at the end. The EXPECT in between does not stop the test on a mismatch, so the restoring
    // line still runs.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TZIVoECFAliquota a;
    a.SetAsString(QStringLiteral("1|01|18,5|T|1234,5|"));
    EXPECT_EQ(a.AsString(), QStringLiteral("1|01|18,5|T|1234,5|"));
    QLocale::setDefault(anterior);
}

TEST(LinhasECF, LeituraDoTexto)
{
    TZIVoECFAliquota a;
    // Reading accepts a point or a comma as decimal mark and turns a lower-case type into a
    // capital. Writing gives the comma, so 18.5 comes back as 18,5.
    a.SetAsString(QStringLiteral("3|07|18.5|s|99,999|"));
    EXPECT_EQ(a.Sequencia(), 3);
    EXPECT_EQ(a.Indice(), QStringLiteral("07"));
    EXPECT_DOUBLE_EQ(a.Aliquota(), 18.5);
    EXPECT_EQ(a.Tipo(), u'S');
    TZIVoECFAliquota b;
    b.SetAsString(a.AsString());
    EXPECT_EQ(b.AsString(), QStringLiteral("3|07|18,5|S|100|"));  // the total rounded to 2 decimals

    // An empty type field counts as a blank: 'T' for a rate, refused by a totaliser.
    b.SetAsString(QStringLiteral("1|01|18||0|"));
    EXPECT_EQ(b.Tipo(), u'T');
    TZIVoECFTotalizadorNaoTributado t;
    EXPECT_THROW(t.SetAsString(QStringLiteral("F1||0|")), EZIVoECFErro);

    // Too few fields: nothing changes.
    TZIVoECFFormaPagamento f;
    f.SetIndice(QStringLiteral("09"));
    f.SetAsString(QStringLiteral("01|DINHEIRO"));
    EXPECT_EQ(f.Indice(), QStringLiteral("09"));
    EXPECT_EQ(f.Descricao(), QString());
    // The flag can be read as a word as well as a number; False is written back as 0.
    f.SetAsString(QStringLiteral("02|CHEQUE|False|1,5|15/03/2024 10:20:30|CF|"));
    EXPECT_EQ(f.AsString(), QStringLiteral("02|CHEQUE|0|1,5|15/03/2024 10:20:30|CF|"));

    // A field that does not convert raises; the fields before it are stored.
    TZIVoECFAliquota c;
    EXPECT_THROW(c.SetAsString(QStringLiteral("4|08|abc|T|0|")), EConvertError);
    EXPECT_EQ(c.Sequencia(), 4);
    EXPECT_EQ(c.Indice(), QStringLiteral("08"));
    TZIVoECFComprovanteNaoFiscal n;
    // The third field is the flag, and talvez is neither a number nor a truth word. The
    // description before it has already been stored by then.
    EXPECT_THROW(n.SetAsString(QStringLiteral("01|SANGRIA|talvez|01|0|0|")), EConvertError);
    EXPECT_EQ(n.Descricao(), QStringLiteral("SANGRIA"));
}

TEST(LinhasECF, TipoDasAliquotasETotalizadores)
{
    const QString msg = QStringLiteral("Valores válidos para TZIVoECFAliquota.Tipo: \"T\" - ICMS ou \"S\" - ISS");
    TZIVoECFAliquota a;
    // A rate is lenient about its type: s becomes S and a blank becomes T. Anything else raises
    // and leaves the earlier type in place, which is why S is set before trying X.
    a.SetTipo(u's');
    EXPECT_EQ(a.Tipo(), u'S');
    a.SetTipo(u' ');
    EXPECT_EQ(a.Tipo(), u'T');
    a.SetTipo(u'S');
    try {
        a.SetTipo(u'X');
        FAIL();
    } catch (const EZIVoECFErro& e) {
        EXPECT_EQ(e.Message(), msg);
    }
    EXPECT_EQ(a.Tipo(), u'S');

    TZIVoECFTotalizadorNaoTributado t;
    // A totaliser is strict: it neither capitalises nor fills in a default, so s and a blank are
    // refused just like X.
    for (QChar invalido : {QChar(u's'), QChar(u' '), QChar(u'X')})
        EXPECT_THROW(t.SetTipo(invalido), EZIVoECFErro) << QString(invalido).toStdString();
    t.SetTipo(u'S');
    EXPECT_EQ(t.Tipo(), u'S');
}

TEST(ListasECF, AddNumeraAsAliquotasEOrdenarFormas)
{
    TZIVoECFAliquotas lista;
    for (int i = 0; i < 3; ++i) {
        auto* a = new TZIVoECFAliquota;
        // A number set beforehand does not survive: Add overwrites the 9 with the row's position,
        // counted from 1.
        a->SetSequencia(9);
        lista.Add(a);
    }
    EXPECT_EQ(lista[0]->Sequencia(), 1);
    EXPECT_EQ(lista[1]->Sequencia(), 2);
    EXPECT_EQ(lista[2]->Sequencia(), 3);
    EXPECT_EQ(lista.New()->Sequencia(), 4);

    TZIVoECFFormasPagamento formas;
    // New both creates the row and puts it in the list, so the helper needs no Add.
    auto forma = [&](const char* Descricao, QDate Data) {
        TZIVoECFFormaPagamento* f = formas.New();
        f->SetDescricao(QString::fromUtf8(Descricao));
        f->SetData(QDateTime(Data, QTime(0, 0)));
    };
    forma("dinheiro", QDate(2024, 3, 16));
    forma("  Cheque", QDate(2024, 3, 15));
    forma("CARTAO", QDate(2024, 3, 16));
    forma("boleto", QDate(2024, 3, 15));
    // Sorts by date, then by description without regard to case or leading blanks. On the 15th
    // boleto precedes "  Cheque"; a plain character comparison would put the blanks first.
    formas.Ordenar();
    QStringList ordem;
    for (const TZIVoECFFormaPagamento* f : formas)
        ordem << f->Descricao();
    EXPECT_EQ(ordem, (QStringList{"boleto", "  Cheque", "CARTAO", "dinheiro"}));
}

TEST(ConsumidorECF, AtribuicaoEEnvio)
{
    TZIVoECFConsumidor c;
    // A new consumer counts as sent because there is nothing pending. AtribuiConsumidor clears the
    // flag, and Zera returns to this state.
    EXPECT_TRUE(c.Enviado());
    EXPECT_FALSE(c.Atribuido());
    // Outer blanks are trimmed but the punctuation of the document stays. The address may be
    // empty; with an address, a name is required.
    c.AtribuiConsumidor(QStringLiteral(" 123.456.789-09 "), QStringLiteral(" Ana "), QString());
    EXPECT_FALSE(c.Enviado());
    EXPECT_TRUE(c.Atribuido());
    EXPECT_EQ(c.Documento(), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(c.Nome(), QStringLiteral("Ana"));
    c.SetEnviado(true);
    EXPECT_TRUE(c.Enviado());

    struct Caso {
        const char* Documento;
        const char* Nome;
        const char* Endereco;
        const char* Mensagem;
    };
    // Both cases use blanks to show that the checks look at trimmed text. They run against the
    // consumer already stored and sent, so a refused call must change neither the data nor the
    // flag.
    for (const Caso& k : {Caso{"  ", "Bia", "", "CPF/CNPJ Não informado"},
                          Caso{"1", " ", "Rua A", "Para informar o Endereço é necessário informar o Nome"}}) {
        try {
            c.AtribuiConsumidor(QString::fromUtf8(k.Documento), QString::fromUtf8(k.Nome),
                                QString::fromUtf8(k.Endereco));
            ADD_FAILURE() << k.Mensagem;
        } catch (const EZIVoECFErro& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(k.Mensagem));
        }
        EXPECT_EQ(c.Nome(), QStringLiteral("Ana"));  // the previous identification stays
        EXPECT_TRUE(c.Enviado());
    }
    c.Zera();
    EXPECT_FALSE(c.Atribuido());
    EXPECT_TRUE(c.Enviado());
}

TEST_F(TabelasECF, AliquotaPorTexto)
{
    struct Caso {
        const char* Texto;
        const char* Reescrito;  // the text afterwards
        const char* Indice;     // the row found; empty: none
        const char* Erro;       // the message raised; empty: none
    };
    const Caso casos[] = {
        {"F", "F1", "", ""},
        {"F0", "F1", "", ""},
        {"F7", "F3", "", ""},
        {"F2", "F2", "", ""},
        {"IS", "IS1", "", ""},
        {"SN2", "NS2", "", ""},
        {"SF", "FS1", "", ""},
        {"N5", "N3", "", "Aliquota inválida: N3"},
        {"SI2", "IS2", "", "Aliquota inválida: IS2"},
        {"T01", "01", "01", ""},
        {"Ta1", "A1", "A1", ""},
        {"S02", "02", "02", ""},
        {"S99", "99", "", ""},
        {"18", "01", "01", ""},
        {"18T", "01", "01", ""},
        {"18S", "03", "03", ""},
        {"18,5", "05", "05", ""},
        {"18.5", "05", "05", ""},
        {" 18,5 ", "05", "05", ""},
        {"5T", "5T", "", "Aliquota não encontrada: 5T"},
        {"19", "19", "", "Aliquota não encontrada: 19"},
        {"abc", "abc", "", "Aliquota inválida: abc"},
        {"f1", "f1", "", "Aliquota inválida: f1"},
        {"", "", "", "Aliquota inválida: "},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.Texto);
        // The search rewrites its argument, so each case needs its own variable.
        QString texto = QString::fromUtf8(k.Texto);
        try {
            TZIVoECFAliquota* a = g->AchaICMSAliquota(texto);
            // Reached when nothing was raised, so a case that expects a message fails here.
            EXPECT_STREQ(k.Erro, "");
            EXPECT_EQ(a ? a->Indice() : QString(), QString::fromUtf8(k.Indice));
        } catch (const EZIVoECFCMDInvalido& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(k.Erro));
        }
        // Checked after an error too: N5 has already become N3 when the exception arrives, while
        // 5T is left as it was.
        EXPECT_EQ(texto, QString::fromUtf8(k.Reescrito));
    }
}

TEST_F(TabelasECF, AliquotaPorValorArredondaMeioParaCima)
{
    g->Tabela(QStringLiteral("Aliquotas"),
              {QStringLiteral("0|01|18,02|T|0|"), QStringLiteral("0|02|17,999|T|0|"), QStringLiteral("0|03|7,005|S|0|")});
    ecf.CarregaAliquotas();
    // Row rates are rounded to 2 decimals before comparing: 17,999 counts as 18.00 and matches,
    // while 18,02 in the earlier row does not.
    EXPECT_EQ(g->AchaICMSAliquota(18, u'T')->Indice(), QStringLiteral("02"));
    EXPECT_EQ(g->AchaICMSAliquota(18.02, u'x')->Indice(), QStringLiteral("01"));
    // Rounding here differs from that of the totals, where a half goes to the even neighbour and
    // 7,005 would become 7.00 and miss.
    EXPECT_EQ(g->AchaICMSAliquota(7.01, u' ')->Indice(), QStringLiteral("03"));  // 7.005 rounds up
    EXPECT_EQ(g->AchaICMSAliquota(7.01, u's')->Indice(), QStringLiteral("03"));  // a type other than T or S: any
    EXPECT_EQ(g->AchaICMSAliquota(7.01, u'T'), nullptr);
}

TEST_F(TabelasECF, BuscasPorIndiceEDescricao)
{
    // Rates and totalisers ignore case in the index. Payment forms do not, so 0A is found and 0a
    // is not.
    EXPECT_EQ(g->AchaICMSIndice(QStringLiteral("a1"))->Indice(), QStringLiteral("A1"));
    EXPECT_EQ(g->AchaTotalizadorNaoTributadoIndice(QStringLiteral("fs1"))->Indice(), QStringLiteral("FS1"));
    EXPECT_EQ(g->AchaFPGIndice(QStringLiteral("0A"))->Descricao(), QStringLiteral("Cheque"));
    EXPECT_EQ(g->AchaFPGIndice(QStringLiteral("0a")), nullptr);
    EXPECT_EQ(g->AchaCNFIndice(QStringLiteral("02"))->Descricao(), QStringLiteral("SUPRIMENTO"));
    // Both receipts use payment form 01; the first in table order is returned.
    EXPECT_EQ(g->AchaCNFFormaPagamento(QStringLiteral("01"))->Indice(), QStringLiteral("01"));
    // The index is compared as text, not as a number, so 1 does not find 01.
    EXPECT_EQ(g->AchaRGIndice(QStringLiteral("1")), nullptr);
    EXPECT_EQ(g->AchaUMDIndice(QStringLiteral("02"))->Descricao(), QStringLiteral("UN"));
    EXPECT_EQ(g->AchaUMDDescricao(QStringLiteral(" kg "))->Indice(), QStringLiteral("01"));

    struct Caso {
        const char* Descricao;
        bool Exata, IgnorarCase, IgnorarAcentos;
        const char* Indice;
    };
    // Without Exata the text has to match only the start of the description, so an empty text
    // matches the first row. Trailing blanks are ignored on both sides. Accents count unless
    // IgnorarAcentos is set: cartao finds CARTÃO in just that case.
    const Caso casos[] = {
        {"DIN", false, true, false, "01"},
        {"DIN", true, true, false, ""},
        {"", false, true, false, "01"},
        {"DINHEIRO", true, false, false, "01"},  // the row's trailing blanks do not count
        {"dinheiro", true, false, false, ""},
        {"dinheiro  ", true, true, false, "01"},
        {"cartao", true, true, false, ""},
        {"cartao", true, true, true, "02"},
        {"CARTÃO", true, false, false, "02"},
        {"che", false, true, false, "0A"},
        {"che", false, false, false, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.Descricao);
        TZIVoECFFormaPagamento* f =
            g->AchaFPGDescricao(QString::fromUtf8(k.Descricao), k.Exata, k.IgnorarCase, k.IgnorarAcentos);
        EXPECT_EQ(f ? f->Indice() : QString(), QString::fromUtf8(k.Indice));
    }
    EXPECT_EQ(g->AchaCNFDescricao(QStringLiteral("supr"), false, true)->Indice(), QStringLiteral("02"));
    EXPECT_EQ(g->AchaCNFDescricao(QStringLiteral("supr"), true, true), nullptr);
    EXPECT_EQ(g->AchaRGDescricao(QStringLiteral("geral"), true, true)->Indice(), QStringLiteral("01"));
    EXPECT_EQ(g->AchaRGDescricao(QStringLiteral("geral"), true, false), nullptr);
}

TEST_F(TabelasECF, SomaDeUmaFamiliaDeTotalizadores)
{
    EXPECT_DOUBLE_EQ(g->SomaTotalizadorNaoTributadoIndice(QStringLiteral("f")), 3.75);  // F1 + F2, not F0 nor FS1
    EXPECT_DOUBLE_EQ(g->SomaTotalizadorNaoTributadoIndice(QStringLiteral("FS")), 1000);
    EXPECT_DOUBLE_EQ(g->SomaTotalizadorNaoTributadoIndice(QStringLiteral("X")), 0);
    g->Tabela(QStringLiteral("TotalizadoresNaoTributados"), {QStringLiteral("N1|T|0,1|"), QStringLiteral("N2|T|0,025|")});
    // The sums above have already loaded the table, so without this reload the old rows would
    // still be added up.
    ecf.CarregaTotalizadoresNaoTributados();
    EXPECT_DOUBLE_EQ(g->SomaTotalizadorNaoTributadoIndice(QStringLiteral("N")), 0.12);  // 0.125, half to even
}

TEST_F(TabelasECF, TabelasCarregamUmaVezPeloComponenteESaoTrocadasNaRecarga)
{
    TZIVoECFAliquotas* lista = g->Aliquotas();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Count(), 5);
    g->Aliquotas();
    g->AchaICMSIndice(QStringLiteral("01"));
    // Two getter calls and one search made a single load: the list is kept after its first use.
    EXPECT_EQ(g->Contagem(QStringLiteral("CarregaAliquotas")), 1);
    TZIVoECFAliquota* primeira = lista->Objects(0);
    // The row's text said 0; the number comes from its position in the list.
    EXPECT_EQ(primeira->Sequencia(), 1);

    g->Tabela(QStringLiteral("Aliquotas"), {QStringLiteral("0|09|7|T|0|")});
    ecf.CarregaAliquotas();
    // A reload installs a new list object, so list and row pointers taken earlier must not be used
    // after it. Here lista serves for its address only.
    EXPECT_NE(g->Aliquotas(), lista);
    EXPECT_EQ(g->Aliquotas()->Count(), 1);
    EXPECT_EQ(g->AchaICMSIndice(QStringLiteral("01")), nullptr);
}

TEST(TotalizadoresECF, BaseCriaOsTotalizadoresELeSeusTotais)
{
    TRegistroGravador registro(ecfEpson);  // a printer with detail memory
    TZIVoECF ecf;
    ecf.SetModelo(ecfEpson);
    TECFGravador& g = Gravador(ecf);
    // Six different values, so that a total read into the wrong totaliser would show in the texts
    // below.
    g.Responde(QStringLiteral("TotalSubstituicaoTributaria"), 1.5)
        .Responde(QStringLiteral("TotalIsencao"), 2.5)
        .Responde(QStringLiteral("TotalNaoTributado"), 3.5)
        .Responde(QStringLiteral("TotalSubstituicaoTributariaISSQN"), 4.5)
        .Responde(QStringLiteral("TotalIsencaoISSQN"), 5.5)
        .Responde(QStringLiteral("TotalNaoTributadoISSQN"), 6.5);
    // No table is given for this driver: the base creates one totaliser per family, numbered 1,
    // and fills in its total, the T ones before the S ones.
    g.LerTotaisTotalizadoresNaoTributados();
    QStringList linhas;
    for (const TZIVoECFTotalizadorNaoTributado* t : *g.TotalizadoresNaoTributados())
        linhas << t->AsString();
    EXPECT_EQ(linhas, (QStringList{"F1|T|1,5|", "I1|T|2,5|", "N1|T|3,5|", "FS1|S|4,5|", "IS1|S|5,5|", "NS1|S|6,5|"}));

    TRegistroGravador semMFD;
    TZIVoECF outro;
    outro.SetModelo(ecfTeste);
    // Without detail memory the base creates three totalisers instead of six.
    EXPECT_EQ(Gravador(outro).TotalizadoresNaoTributados()->Count(), 3);
}

}  // namespace
