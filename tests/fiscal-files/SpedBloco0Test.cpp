// Block 0 of the SPED Fiscal file: field forms, date gates, counts and content checks.
#include "SpedTeste.h"

#include <clocale>

namespace {

using SpedBloco0 = SpedTeste;

QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

// Field Campo of the Indice-th record REG.
QString Campo(const QList<QJsonObject>& Registros, int Indice, const char* Campo)
{
    // An index past the end yields an empty object, so a missing record and a missing field both
    // give "<ausente>". That keeps them apart from a field that is present but empty.
    return Registros.value(Indice)[QLatin1String(Campo)].toString(QStringLiteral("<ausente>"));
}

// Records are filled with awkward values, written, read back by the slicer and compared field by
// field. The values set here and the table of expected texts below belong together: a record added
// in between can shift the index of a later one.
TEST_F(SpedBloco0, FormasDosCampos)
{
    // The number fill takes its comma from the writer, not from the process's locale.
    std::setlocale(LC_ALL, "C");
    TBloco_0& b = S.Bloco_0();
    TRegistro0000& r0 = b.Registro0000();
    r0.NOME = QStringLiteral("Mercado Modelo");
    r0.CNPJ = QStringLiteral("12345678000195");
    r0.UF = QStringLiteral("SP");
    r0.COD_MUN = 3550308;
    r0.IND_PERFIL = pfPerfilB;
    r0.IND_ATIV = atOutros;
    r0.COD_FIN = raSubstituto;
    b.Registro0001New().IND_MOV = imComDados;
    // Seven digits are filled on the left with a zero: "1234567" is written as "01234567".
    b.Registro0005New().CEP = QStringLiteral("1234567");
    b.Registro0100New().CEP = QStringLiteral("1234567");
    // A second call returns the same 0100 instead of adding one. The single line written carries
    // the CEP from the first call and the municipality from the second.
    b.Registro0100New().COD_MUN = 3304557;

    // A country other than 1058 (Brazil) overrides the municipality, so the first participant is
    // written with 9999999 although 3550308 was set. "1058" and "01058" count as the same country.
    // The zero of the second is filled to seven digits.
    const struct {
        const char* Pais;
        int Mun;
    } participantes[] = {{"00132", 3550308}, {"1058", 0}, {"01058", 3550308}};
    for (const auto& p : participantes) {
        TRegistro0150& r = b.Registro0150New();
        r.COD_PAIS = QString::fromLatin1(p.Pais);
        r.COD_MUN = p.Mun;
    }
    // NR_CAMPO has a fixed width of two: "1" is filled to "01" and "123" below is cut to "12". The
    // date left unset here becomes an empty field.
    b.Registro0175New().NR_CAMPO = QStringLiteral("1");
    TRegistro0175& alt = b.Registro0175New();
    alt.NR_CAMPO = QStringLiteral("123");
    alt.DT_ALT = Dia(2020, 1, 9);

    TRegistro0190& un = b.Registro0190New();
    // Trimming works on the right side only. A unit made of blanks becomes empty, while the
    // description keeps its two leading blanks and loses the trailing ones.
    un.UNID = QStringLiteral("   ");
    un.DESCR = QStringLiteral("  Unidade  ");

    // This reference is read again after another 0200 has been added, so adding to the list must
    // not move the records already in it.
    TRegistro0200& semAliquota = b.Registro0200New();
    semAliquota.COD_GEN = QStringLiteral("7");
    semAliquota.TIPO_ITEM = tiOutras;
    // Children go to the 0200 created last. The first item gets two 0205 and the second gets one,
    // which gives the three expected in block 9, so the order of these calls matters.
    b.Registro0205New().DT_INI = Dia(2019, 5, 1);
    b.Registro0205New();
    TRegistro0200& comAliquota = b.Registro0200New();
    // An amount that was set is written with two decimals, "18,00", while the unset one of the
    // first item stays empty and does not become zero.
    comAliquota.ALIQ_ICMS = 18.0;
    comAliquota.CEST = QStringLiteral("0300100");
    comAliquota.TIPO_ITEM = tiOutrosInsumos;
    b.Registro0205New();
    TRegistro0210& comp = b.Registro0210New();
    // The number of decimals depends on the field: 1.5 becomes "1,500000" here, and the loss of 2
    // becomes "2,0000".
    comp.QTD_COMP = 1.5;
    comp.PERDA = 2;
    b.Registro0220New().FAT_CONV = 12;

    TRegistro0300& bem = b.Registro0300New();
    bem.IDENT_MERC = 1;
    // The field has no decimals, and the value is rounded, not cut: 47.6 becomes "48".
    bem.NR_PARC = 47.6;
    b.Registro0305New().COD_CCUS = QStringLiteral("CC1");  // without FUNC: not written
    TRegistro0300& bem2 = b.Registro0300New();
    // Each 0300 holds one 0305 as a member, which can be filled directly without Registro0305New.
    // Since the first 0300 has an incomplete 0305, this one is the only 0305 in the file and has
    // index 0 in the table.
    bem2.Registro0305.COD_CCUS = QStringLiteral("CC2");
    bem2.Registro0305.FUNC = QStringLiteral("Corte");
    bem2.Registro0305.VIDA_UTIL = 60;
    TRegistro0500& conta = b.Registro0500New();
    conta.COD_NAT_CC = QStringLiteral("1");
    conta.IND_CTA = QStringLiteral("S");
    conta.DT_ALT = Dia(2020, 1, 2);

    // The file is written step by step, not through Salva, so that the records can be looked at
    // between two blocks. A completed save empties them, and semAliquota must be read before that.
    S.IniciaGeracao();
    S.WriteBloco_0();
    EXPECT_EQ(semAliquota.COD_GEN, QStringLiteral("07"));  // stored back
    S.WriteBloco_9();
    const QJsonArray r = Fatia(Arquivo());
    // The empty name selects the locale of the environment, so the tests that run later in this
    // process do not stay on "C".
    std::setlocale(LC_ALL, "");

    const auto reg = [&](const char* REG) { return DoTipo(r, QLatin1String(REG)); };
    // Indice counts only records of the same REG, in file order: "0150", 2 is the third
    // participant, whatever lies between them. Valor is UTF-8 text, and "" stands for a field that
    // is present and empty.
    const struct {
        const char* REG;
        int Indice;
        const char* Campo;
        const char* Valor;
    } casos[] = {
        {"0000", 0, "COD_VER", "013"},     {"0000", 0, "COD_FIN", "1"},       {"0000", 0, "DT_INI", "01012020"},
        {"0000", 0, "DT_FIN", "31012020"}, {"0000", 0, "COD_MUN", "3550308"}, {"0000", 0, "IND_PERFIL", "B"},
        {"0000", 0, "IND_ATIV", "1"},      {"0005", 0, "CEP", "01234567"},    {"0100", 0, "CEP", "01234567"},
        {"0100", 0, "COD_MUN", "3304557"}, {"0150", 0, "COD_MUN", "9999999"}, {"0150", 1, "COD_MUN", "0000000"},
        {"0150", 2, "COD_MUN", "3550308"}, {"0175", 0, "NR_CAMPO", "01"},     {"0175", 0, "DT_ALT", ""},
        {"0175", 1, "NR_CAMPO", "12"},     {"0175", 1, "DT_ALT", "09012020"}, {"0190", 0, "UNID", ""},
        {"0190", 0, "DESCR", "  Unidade"}, {"0200", 0, "COD_GEN", "07"},      {"0200", 0, "ALIQ_ICMS", ""},
        {"0200", 0, "TIPO_ITEM", "99"},    {"0200", 0, "CEST", ""},           {"0200", 1, "ALIQ_ICMS", "18,00"},
        {"0200", 1, "TIPO_ITEM", "10"},    {"0200", 1, "CEST", "0300100"},    {"0205", 0, "DT_INI", "01052019"},
        {"0205", 0, "DT_FIM", ""},         {"0210", 0, "QTD_COMP", "1,500000"}, {"0210", 0, "PERDA", "2,0000"},
        {"0220", 0, "FAT_CONV", "12,000000"}, {"0300", 0, "IDENT_MERC", "1"}, {"0300", 0, "NR_PARC", "48"},
        {"0305", 0, "COD_CCUS", "CC2"},    {"0305", 0, "VIDA_UTIL", "60"},    {"0500", 0, "COD_NAT_CC", "01"},
        {"0500", 0, "DT_ALT", "02012020"}, {"0500", 0, "IND_CTA", "S"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Campo(reg(c.REG), c.Indice, c.Campo), QString::fromUtf8(c.Valor)) << c.REG << " " << c.Campo;

    const QStringList entradas = Entradas9900(r);
    for (const char* e : {"0005=1", "0100=1", "0150=3", "0175=2", "0190=1", "0200=2", "0205=3", "0210=1", "0220=1",
                          "0300=2", "0305=1", "0500=1", "0990=1"})
        EXPECT_TRUE(entradas.contains(QLatin1String(e))) << e;
    // No 0600 was created, so block 9 must have no entry for it, not even one with a count of
    // zero.
    EXPECT_FALSE(entradas.join(u',').contains(QStringLiteral("0600")));
    // 0200 is followed by its children in the order 0205, 0206, 0210, 0220.
    const QString texto = QString::fromLatin1(Le(Arquivo()));
    EXPECT_TRUE(texto.contains(QStringLiteral("|0200||||||10|||||18,00|0300100|\r\n|0205|||||\r\n|0210||1,500000|2,0000|\r\n"
                                              "|0220||12,000000|\r\n|0300|")))
        << texto.toStdString();
}

// Which records each period writes, and that block 9 counts exactly what was written.
TEST_F(SpedBloco0, PortasDeDataDosRegistros)
{
    // The cases surround each gate. The records 0300, 0305 and 0500 are absent in June 2010 and
    // present in August 2010, 0210 is present in January 2015 but not in May 2014, and CEST comes
    // with January 2017, one month after a case without it. Record 0600 appears in every period
    // tested.
    const struct {
        QDate Inicio;
        bool CEST;
        bool R0210;
        bool Bens;
    } casos[] = {
        {QDate(2010, 6, 1), false, false, false}, {QDate(2010, 8, 1), false, false, true},
        {QDate(2014, 5, 1), false, false, true},  {QDate(2015, 1, 1), false, true, true},
        {QDate(2016, 12, 1), false, true, true},  {QDate(2017, 1, 1), true, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Inicio.toString(Qt::ISODate).toStdString());
        // One month on and one day back gives the last day of the month, whatever its length: 1
        // June 2010 leads to 30 June 2010.
        Periodo(c.Inicio, c.Inicio.addMonths(1).addDays(-1));
        TBloco_0& b = S.Bloco_0();
        b.Registro0001New().IND_MOV = imComDados;
        b.Registro0200New();
        b.Registro0210New();
        TRegistro0305& uso = b.Registro0300New().Registro0305;
        // Both fields are needed, because a 0305 without FUNC is not written and its absence would
        // then say nothing about the date.
        uso.COD_CCUS = QStringLiteral("CC");
        uso.FUNC = QStringLiteral("F");
        b.Registro0500New();
        b.Registro0600New();
        const QJsonArray r = Salva();
        // This asks whether the field exists, not what it holds: CEST is never filled here, and
        // from 2017 on it is written empty.
        EXPECT_EQ(DoTipo(r, QStringLiteral("0200")).value(0).contains(QStringLiteral("CEST")), c.CEST);
        EXPECT_EQ(DoTipo(r, QStringLiteral("0210")).size(), c.R0210 ? 1 : 0);
        EXPECT_EQ(DoTipo(r, QStringLiteral("0300")).size(), c.Bens ? 1 : 0);
        EXPECT_EQ(DoTipo(r, QStringLiteral("0305")).size(), c.Bens ? 1 : 0);
        EXPECT_EQ(DoTipo(r, QStringLiteral("0500")).size(), c.Bens ? 1 : 0);
        EXPECT_EQ(DoTipo(r, QStringLiteral("0600")).size(), 1);
    }
}

// Bad content is reported but does not stop the file, so Salva still succeeds. The list is
// compared whole, which fixes the number, the wording and the order of the messages; they follow
// the order of the records.
TEST_F(SpedBloco0, ChecagensDeConteudoVaoAoOnError)
{
    QStringList erros;
    S.SetOnError([&](const QString& m) { erros << m; });
    TBloco_0& b = S.Bloco_0();
    TRegistro0000& r0 = b.Registro0000();
    // Only the check digits are wrong: the same number ending in 95 is accepted by the next test.
    // The other CNPJ and CPF values here fail in the same way.
    r0.CNPJ = QStringLiteral("12345678000196");
    r0.CPF = QStringLiteral("12345678900");
    r0.UF = QStringLiteral("XX");
    r0.IE = QStringLiteral("123");
    r0.COD_MUN = 1;
    b.Registro0001New().IND_MOV = imComDados;
    b.Registro0005New().FANTASIA = QStringLiteral("Loja");
    // The second call reaches the same 0005, so the message about the CEP can quote the name set
    // above. The CEP is checked against the state of record 0000, here "XX".
    b.Registro0005New().CEP = QStringLiteral("99999999");
    TRegistro0015& st = b.Registro0015New();
    st.UF_ST = QStringLiteral("ZZ");
    st.IE_ST = QStringLiteral("1");
    TRegistro0100& contador = b.Registro0100New();
    contador.CPF = QStringLiteral("11111111112");
    contador.CNPJ = QStringLiteral("11222333000182");
    contador.COD_MUN = 2;
    // The participant has both numbers and neither name nor address. The two missing-field
    // messages print CNPJ and CPF joined without a separator, 14 digits followed by 11.
    TRegistro0150& part = b.Registro0150New();
    part.COD_PART = QStringLiteral("P1");
    part.CNPJ = QStringLiteral("11222333000182");
    part.CPF = QStringLiteral("11111111112");
    // One day after the end of the period, which runs from 1 to 31 January 2020.
    b.Registro0175New().DT_ALT = Dia(2020, 2, 1);
    TRegistro0200& item = b.Registro0200New();
    item.COD_GEN = QStringLiteral("ABC");
    item.COD_BARRA = QStringLiteral("789");
    item.DESCR_ITEM = QStringLiteral("Cafe");
    TRegistro0500& conta = b.Registro0500New();
    conta.COD_NAT_CC = QStringLiteral("07");
    conta.IND_CTA = QStringLiteral("X");
    Salva();

    EXPECT_EQ(erros, QStringList({
                         "(0-0000) ENTIDADE: O CNPJ \"12345678000196\" digitado é inválido!",
                         "(0-0000) ENTIDADE: O CPF \"12345678900\" digitado é inválido!",
                         "(0-0000) ENTIDADE: A UF \"XX\" digitada é inválido!",
                         "(0-0000) ENTIDADE: A inscrição estadual \"123\" digitada é inválida!",
                         "(0-0000) ENTIDADE: O código do município \"1\" digitado é inválido!",
                         "(0-0005) COMPLEMENTO DA ENTIDADE \"Loja\": O CEP \"99999999\" digitada é inválido para a "
                         "unidade de federação \"XX\"!",
                         "(0-0015) CONTRIBUINTE SUBSTITUTO: A UF \"ZZ\" digitada é inválido!",
                         "(0-0015) CONTRIBUINTE SUBSTITUTO: A Inscrição Estadual \"1\" digitada é inválida!",
                         "(0-0100) CONTADOR: , o CPF \"11111111112\" digitado é inválido!",
                         "(0-0100) CONTADOR: , o CNPJ \"11222333000182\" digitado é inválido!",
                         "(0-0100) CONTADOR: , o código do município \"2\" digitado é inválido!",
                         "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!",
                         "(0-0150) P1-, o CNPJ \"11222333000182\" digitado é inválido!",
                         "(0-0150) P1-, o CPF \"11111111112\" digitado é inválido!",
                         "(0-0150) O nome do participante com CPF/CNPJ 1122233300018211111111112 é obrigatório!",
                         "(0-150) O Endereço do participante \"P1 -  - CPF/CNPJ 1122233300018211111111112\" é "
                         "obrigatório!",
                         "(0-0175) ALTERAÇÃO NO CADASTRO DE CLIENTES/FORNECEDORES: A data da alteração deve estar no "
                         "intervalo de: 01/01/2020 a 31/01/2020!",
                         "(0-0200) O código do gênero \"ABC\" digitado é inválido! Produto 789 Cafe",
                         "(0-0500) O código da natureza da conta/grupo de contas \"07\" digitado é inválido!",
                         "(0-0500) O indicador \"X\" do tipo de conta, deve ser informado  S ou A!",
                     }));
}

// The counterpart of the previous test: similar records with valid content must produce no message
// at all, which guards against checks that are too strict.
TEST_F(SpedBloco0, RegistrosValidosNaoGeramAvisos)
{
    QStringList erros;
    S.SetOnError([&](const QString& m) { erros << m; });
    TBloco_0& b = S.Bloco_0();
    TRegistro0000& r0 = b.Registro0000();
    r0.CNPJ = QStringLiteral("12345678000195");
    r0.UF = QStringLiteral("SP");
    r0.IE = QStringLiteral("110042490114");
    r0.COD_MUN = 3550308;
    b.Registro0001New().IND_MOV = imComDados;
    b.Registro0005New().CEP = QStringLiteral("01310100");
    TRegistro0100& contador = b.Registro0100New();
    contador.NOME = QStringLiteral("Contador");
    contador.CPF = QStringLiteral("12345678909");
    contador.COD_MUN = 3550308;
    TRegistro0150& part = b.Registro0150New();
    part.NOME = QStringLiteral("Cliente");
    part.ENDERECO = QStringLiteral("Rua A");
    part.CNPJ = QStringLiteral("11222333000181");
    // The last day of the period with a time of day. The comparison must go by date, since 17:30
    // lies after midnight of the final day.
    b.Registro0175New().DT_ALT = QDateTime(QDate(2020, 1, 31), QTime(17, 30));
    b.Registro0200New().COD_GEN = QStringLiteral("7");
    TRegistro0500& conta = b.Registro0500New();
    conta.COD_NAT_CC = QStringLiteral("09");
    conta.IND_CTA = QStringLiteral("A");
    Salva();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
}

// The writer on its own: lists and lines under the events of its lists.
TEST(SpedBloco0Escritor, EventosDasListasENaoSemDados)
{
    // Without the component around it, the block gets no settings from outside, so the delimiter,
    // the trimming and the start date are set by hand. The date decides the layout: in 2016 the
    // 0200 line has no CEST field.
    TBloco_0 b;
    b.SetDelimitador(QStringLiteral("|"));
    b.SetTrimString(true);
    b.DT_INI = Dia(2016, 1, 1);
    b.Registro0190New().UNID = QStringLiteral("UN");
    b.WriteRegistro0001();
    EXPECT_EQ(b.Conteudo(), QStringList({"|0001|1|"}));

    // Clears the written lines and the records but keeps the settings: the lines that follow still
    // use the same delimiter.
    b.LimpaRegistros();
    EXPECT_TRUE(b.Conteudo().isEmpty());
    EXPECT_EQ(b.Registro0001().Registro0190.Count(), 0);
    b.Registro0001New().IND_MOV = imComDados;
    b.Registro0200New().COD_ITEM = QStringLiteral("1");
    b.Registro0206New().COD_COMB = QStringLiteral("910101001");
    b.Registro0200New().COD_ITEM = QStringLiteral("2");
    // The "before" event of a list fires once ahead of all its records, so "|ANTES|" appears once
    // for two items. The write event fires for each record, and a line it leaves empty is dropped
    // from the output.
    b.OnBeforeWriteRegistro0200 = [](QString& l) { l = QStringLiteral("|ANTES"); };
    b.OnWriteRegistro0200 = [](QString& l) {
        if (l.startsWith(QStringLiteral("|0200|2|")))
            l.clear();
    };
    // Each 0200 has its own 0206 list, and the "after" event fires even for an empty one. Two
    // items therefore give two "|DEPOIS0206|" lines with a single 0206 between them.
    b.OnAfterWriteRegistro0206 = [](QString& l) { l = QStringLiteral("|DEPOIS0206"); };
    b.WriteRegistro0001();
    b.WriteRegistro0990();
    // The seven in 0990 are 0001, 0005, 0100, two 0200, one 0206 and 0990 itself. Records 0005 and
    // 0100 are written although nobody created them, with their CEP filled with zeros.
    EXPECT_EQ(b.Conteudo(), QStringList({"|0001|0|", "|0005||00000000||||||||", "|0100|||||00000000||||||||0000000|",
                                         "|ANTES|", "|0200|1|||||00||||||", "|0206|910101001|", "|DEPOIS0206|",
                                         "|DEPOIS0206|", "|0990|7|"}));
    // The emptied line is counted; the lines of the handlers are not.
    EXPECT_EQ(b.Registro0200Count, 2);
    EXPECT_EQ(b.Registro0206Count, 1);
    EXPECT_EQ(b.Registro0990().QTD_LIN_0, 7);
}

// The length of the key chooses the field: 14 characters search the CNPJ, 11 the CPF and other
// lengths COD_PART. A participant code of 11 characters is therefore not found by that code. The
// comparison respects upper and lower case.
TEST(SpedBloco0Escritor, LocalizaRegistro)
{
    TBloco_0 b;
    TRegistro0150& p = b.Registro0150New();
    p.COD_PART = QStringLiteral("12345678901");
    p.CNPJ = QStringLiteral("11222333000181");
    TRegistro0150& q = b.Registro0150New();
    q.COD_PART = QStringLiteral("C2");
    q.CPF = QStringLiteral("12345678909");
    const TRegistro0150List& l = b.Registro0001().Registro0150;
    EXPECT_TRUE(l.LocalizaRegistro(QStringLiteral("11222333000181")));
    EXPECT_TRUE(l.LocalizaRegistro(QStringLiteral("12345678909")));
    EXPECT_FALSE(l.LocalizaRegistro(QStringLiteral("12345678901")));  // 11 characters: a CPF
    EXPECT_TRUE(l.LocalizaRegistro(QStringLiteral("C2")));
    EXPECT_FALSE(l.LocalizaRegistro(QStringLiteral("c2")));

    for (const char* t : {"A", "B", "B"}) {
        TRegistro0450& r = b.Registro0450New();
        r.COD_INF = QString::fromLatin1(t) + u'1';
        r.TXT = QString::fromLatin1(t);
    }
    const TRegistro0450List& inf = b.Registro0001().Registro0450;
    // The flag chooses the field: true compares TXT, false compares COD_INF. No code is just "B",
    // so the search by code two lines below returns an empty string. The form with one argument
    // searches the code and only tells whether it exists.
    EXPECT_EQ(inf.LocalizaRegistro(QStringLiteral("B"), true), QStringLiteral("2"));
    EXPECT_EQ(inf.LocalizaRegistro(QStringLiteral("A1"), false), QStringLiteral("1"));
    EXPECT_EQ(inf.LocalizaRegistro(QStringLiteral("B"), false), QString());
    EXPECT_TRUE(inf.LocalizaRegistro(QStringLiteral("B1")));
}

}  // namespace

namespace {

TEST(SpedEnumeracoes, TextosDasTabelasEVazioForaDelas)
{
    // Values outside a table give an empty text instead of failing: 13 is just past the last
    // version, -1 lies below the first. The texts cannot be derived from the position in the
    // enumeration, as entries such as "9", "99" and "OT" show.
    const struct {
        QString Obtido;
        const char* Esperado;
    } casos[] = {
        {CodVerToStr(vlVersao100), "001"},
        {CodVerToStr(vlVersao109), "010"},
        {CodVerToStr(vlVersao112), "013"},
        {CodVerToStr(TZIVoCodVer(13)), ""},
        {CodVerToStr(TZIVoCodVer(-1)), ""},
        {CodSitToStr(sdRegimeEspecNEsp), "08"},
        {CodSitToStr(TZIVoCodSit(9)), ""},
        {MotivoRessarcimentoToStr(tmrVendaSimpleNacional), "6"},
        {MotivoRessarcimentoToStr(tmrOutros), "9"},
        {IndicadorDeducaoToStr(tidOutros), "9"},
        {IndicadorProcessoToStr(tipJusticaEstadual), "2"},
        {IndicadorObrigacaoToStr(tioISSUniprofissionais), "2"},
        {MovimentoBensToStr(mbcOT), "OT"},
        {IndOperToStr(tpSaidaPrestacao), "1"},
        {TipoItemToStr(tiOutras), "99"},
        {IndPerfilToStr(pfNenhum), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.Obtido, QString::fromLatin1(c.Esperado));
}

}  // namespace
