// The component's settings, counters, totals and state: the operation label of each
// reader (when free or always), the values computed over the driver's answers, the two
// value checks, and Estado with its change event and log line.
#include "ComandoTeste.h"

#include <functional>

namespace {

// Registro stands before Ecf so that the test model is registered by the time SetUp selects it and
// stays registered until the component is gone.
class Propriedades : public ::testing::Test {
protected:
    TRegistroGravador Registro;
    TZIVoECF Ecf;
    // Points to the component's current driver and is not owned here. Choosing another model
    // replaces that driver, so the pointer must then be fetched again.
    TECFGravador* G = nullptr;
    QStringList Log;  // the driver's log lines

    void SetUp() override
    {
        Ecf.SetModelo(ecfTeste);
        G = &Gravador(Ecf);
        Ecf.SetOnGravarLog([this](const QString& Linha, bool& Tratado) {
            Log << Linha;
            Tratado = true;
        });
    }
};

TEST_F(Propriedades, RotuloDeCadaLeitura)
{
    // QuandoLivre tells whether the reading respects a pending label. True means it sets its own
    // only when none is there; false means it replaces whatever is there.
    struct Caso {
        const char* Rotulo;
        bool QuandoLivre;
        std::function<void(TZIVoECF&)> Le;
    };
    // Rotulo is the text as logged, which need not match the method: NumCOO logs "NumCupom",
    // NumUltItem logs "NumUltimoItem", and MFAdicional has a blank in its label.
    const Caso casos[] = {
        {"DataHora", true, [](TZIVoECF& E) { E.DataHora(); }},
        {"NumCupom", true, [](TZIVoECF& E) { E.NumCOO(); }},
        {"NumECF", true, [](TZIVoECF& E) { E.NumECF(); }},
        {"NumLoja", true, [](TZIVoECF& E) { E.NumLoja(); }},
        {"NumSerie", true, [](TZIVoECF& E) { E.NumSerie(); }},
        {"UsuarioAtual", true, [](TZIVoECF& E) { E.UsuarioAtual(); }},
        {"DataMovimento", true, [](TZIVoECF& E) { E.DataMovimento(); }},
        {"DataHoraUltimaReducaoZ", true, [](TZIVoECF& E) { E.DataHoraUltimaReducaoZ(); }},
        {"TipoUltimoDocumento", true, [](TZIVoECF& E) { E.TipoUltimoDocumento(); }},
        {"CNPJ", true, [](TZIVoECF& E) { E.CNPJ(); }},
        {"IE", true, [](TZIVoECF& E) { E.IE(); }},
        {"IM", false, [](TZIVoECF& E) { E.IM(); }},
        {"Cliche", false, [](TZIVoECF& E) { E.Cliche(); }},
        {"MF Adicional", true, [](TZIVoECF& E) { E.MFAdicional(); }},
        {"PoucoPapel", true, [](TZIVoECF& E) { E.PoucoPapel(); }},
        {"HorarioVerao", true, [](TZIVoECF& E) { E.HorarioVerao(); }},
        {"Arredonda", true, [](TZIVoECF& E) { E.Arredonda(); }},
        {"GrandeTotal", true, [](TZIVoECF& E) { E.GrandeTotal(); }},
        {"NumCRO", false, [](TZIVoECF& E) { E.NumCRO(); }},
        {"NumCCF", false, [](TZIVoECF& E) { E.NumCCF(); }},
        {"NumGNF", false, [](TZIVoECF& E) { E.NumGNF(); }},
        {"NumCRZ", false, [](TZIVoECF& E) { E.NumCRZ(); }},
        {"NumVersao", false, [](TZIVoECF& E) { E.NumVersao(); }},
        {"SubModeloECF", false, [](TZIVoECF& E) { E.SubModeloECF(); }},
        {"DataHoraSB", false, [](TZIVoECF& E) { E.DataHoraSB(); }},
        {"NumUltimoItem", false, [](TZIVoECF& E) { E.NumUltItem(); }},
        {"VendaBruta", false, [](TZIVoECF& E) { E.VendaBruta(); }},
        {"TotalDescontosOPNF", false, [](TZIVoECF& E) { E.TotalDescontosOPNF(); }},
        {"ParamDescontoISSQNClass", false, [](TZIVoECF& E) { E.ParamDescontoISSQN(); }},
        {"TotalizadoresNaoTributados", false, [](TZIVoECF& E) { E.TotalizadoresNaoTributados(); }},
        {"DadosReducaoZClass", true, [](TZIVoECF& E) { E.DadosReducaoZClass(); }},
        {"Estado", false, [](TZIVoECF& E) { E.Estado(); }},
        {"Subtotal", false, [](TZIVoECF& E) { E.Subtotal(); }},
    };
    // Loaded first: a table's first reading loads it under the load's own label.
    Ecf.CarregaTotalizadoresNaoTributados();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Rotulo);
        // First pass, with a label in place: NumCOO leaves "VendeItem( 1 )" standing, while NumCRO
        // changes it to "NumCRO".
        Ecf.SetComandoLOG("VendeItem( 1 )");  // an operation's label is pending
        c.Le(Ecf);
        EXPECT_EQ(Ecf.ComandoLOG(), c.QuandoLivre ? QByteArray("VendeItem( 1 )") : QByteArray(c.Rotulo));
        // Second pass, with the label emptied: now both kinds must set their own. Without this
        // reset the first kind would still show the sale.
        Ecf.SetComandoLOG(QByteArray());
        c.Le(Ecf);
        EXPECT_EQ(Ecf.ComandoLOG(), QByteArray(c.Rotulo));
    }
    // Readings passed straight from the driver set no label.
    Ecf.SetComandoLOG(QByteArray());
    // Four calls in a row with one check at the end: a label set by any of them would remain,
    // since nothing clears it in between.
    Ecf.ModeloStr();
    Ecf.Colunas();
    Ecf.EmLinha(1);
    Ecf.MontaDadosReducaoZ();
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray());
}

TEST_F(Propriedades, RotuloEsvaziaOUltimoQuadroEAResposta)
{
    TPortaInternaTeste porta;
    Ecf.SetPorta(porta.Nome());
    // The port answers this exact frame, the command between STX and ETX, so the command below is
    // sent as "X" without them.
    porta.Quando("\x02X\x03", "\x02OK\x03");
    G->EnviaComando("X");
    // Both must be filled first, or the emptiness checked after the new label would prove nothing.
    EXPECT_FALSE(Ecf.ComandoEnviado().isEmpty());
    EXPECT_FALSE(Ecf.RespostaComando().isEmpty());
    // Starting a new operation's label discards the previous exchange, so a later report cannot
    // pair the new label with old bytes.
    Ecf.SetComandoLOG("Outro");
    EXPECT_TRUE(Ecf.ComandoEnviado().isEmpty());
    EXPECT_TRUE(Ecf.RespostaComando().isEmpty());
    // The port is a local object and goes away before the fixture's component, so the device is
    // closed while the port still exists.
    Ecf.Device()->Desativar();
}

TEST_F(Propriedades, ValoresCalculadosSobreADriver)
{
    // The length of 10 is given for the header text because it contains NUL bytes, and a plain
    // literal would end at the first one.
    G->Responde(QStringLiteral("CNPJ"), QStringLiteral(" 01.234.567/0001-22 "))
        .Responde(QStringLiteral("IE"), QStringLiteral("\t123 "))
        .Responde(QStringLiteral("IM"), QStringLiteral(" 99 "))
        .Responde(QStringLiteral("GrandeTotal"), 2.675)
        .Responde(QStringLiteral("VendaBruta"), 10.125)
        .Responde(QStringLiteral("TotalTroco"), 10.135)
        .Responde(QStringLiteral("TotalPago"), 0.005)
        .Responde(QStringLiteral("Cliche"), QByteArray("LOJA\0 S\x80O\0", 10));
    // Blanks and tabs are removed at both ends; the punctuation inside the number stays.
    EXPECT_EQ(Ecf.CNPJ(), QStringLiteral("01.234.567/0001-22"));
    EXPECT_EQ(Ecf.IE(), QStringLiteral("123"));
    EXPECT_EQ(Ecf.IM(), QStringLiteral("99"));
    // Rounded to 2 decimals, an exact half to the even neighbour.
    EXPECT_DOUBLE_EQ(Ecf.GrandeTotal(), 2.68);
    // The decimal value decides what a half is: 2.675 is stored slightly below it and still gives
    // 2.68 above. Here 10.125 goes down to 10.12, 10.135 up to 10.14, and 0.005 down to zero.
    EXPECT_DOUBLE_EQ(Ecf.VendaBruta(), 10.12);
    EXPECT_DOUBLE_EQ(Ecf.TotalTroco(), 10.14);
    EXPECT_DOUBLE_EQ(Ecf.TotalPago(), 0.0);
    Ecf.SetPaginaDeCodigo(850);
    // The NUL bytes are dropped and the rest is decoded with the chosen code page, where byte 0x80
    // of code page 850 is Ç.
    EXPECT_EQ(Ecf.Cliche(), QStringLiteral("LOJA SÇO"));

    struct CasoSerie {
        const char* Serie;
        const char* Adicional;
    };
    // The additional letter is the last character of the serial number if that is a letter, with
    // its case kept. A final digit or hyphen, or an empty number, gives an empty result.
    const CasoSerie series[] = {
        {"BE091110100011222333", ""}, {"BE0911101000112223A", "A"}, {"EP0911x", "x"}, {"", ""}, {"ABC-", ""}};
    for (const CasoSerie& c : series) {
        G->Responde(QStringLiteral("NumSerie"), QString::fromLatin1(c.Serie));
        EXPECT_EQ(Ecf.MFAdicional(), QString::fromLatin1(c.Adicional)) << c.Serie;
    }
    // An accented letter does not count. It is tested apart from the table, whose entries are read
    // as Latin-1 and would split a UTF-8 Ç into two characters.
    G->Responde(QStringLiteral("NumSerie"), QStringLiteral("ABCÇ"));
    EXPECT_EQ(Ecf.MFAdicional(), QString());
}

TEST(PropriedadesECF, ArredondaNumaImpressoraMFD)
{
    TRegistroGravador epson(ecfEpson);  // a printer with a detail memory
    TRegistroGravador teste;
    struct Caso {
        TZIVoECFModelo Modelo;
        bool Driver, ItemMFD, Esperado;
    };
    // The result is true when the driver says so, or when the item setting is on and the model has
    // a detail memory. The setting alone is therefore true for ecfEpson and false for ecfTeste.
    const Caso casos[] = {
        {ecfTeste, false, false, false}, {ecfTeste, false, true, false}, {ecfTeste, true, false, true},
        {ecfEpson, false, false, false}, {ecfEpson, false, true, true},
    };
    TZIVoECF ecf;
    for (const Caso& c : casos) {
        // The model is chosen first because the canned answer belongs to the driver, which changes
        // with the model; hence Gravador is called again in the loop.
        ecf.SetModelo(c.Modelo);
        Gravador(ecf).Responde(QStringLiteral("Arredonda"), c.Driver);
        ecf.SetArredondaItemMFD(c.ItemMFD);
        EXPECT_EQ(ecf.Arredonda(), c.Esperado) << NomeEnum(c.Modelo).toStdString() << c.Driver << c.ItemMFD;
    }
}

TEST_F(Propriedades, VerificacaoDosValores)
{
    // A refused value raises and leaves the old one: after 4 and -1 the property is still 3. Zero,
    // the lower limit, is accepted below.
    EXPECT_EQ(MensagemErro([&] { Ecf.SetDecimaisPreco(4); }), QStringLiteral("Valor de DecimaisPreco deve estar entre 0-3"));
    EXPECT_EQ(MensagemErro([&] { Ecf.SetDecimaisPreco(-1); }), QStringLiteral("Valor de DecimaisPreco deve estar entre 0-3"));
    EXPECT_EQ(Ecf.DecimaisPreco(), 3);
    Ecf.SetDecimaisPreco(0);
    EXPECT_EQ(Ecf.DecimaisPreco(), 0);
    // Quantities allow one decimal more than prices, so 4 is valid here and 5 is the first
    // refused.
    Ecf.SetDecimaisQtd(4);
    EXPECT_EQ(Ecf.DecimaisQtd(), 4);
    EXPECT_EQ(MensagemErro([&] { Ecf.SetDecimaisQtd(5); }), QStringLiteral("Valor de DecimaisQtd deve estar entre 0-4"));
    EXPECT_EQ(Ecf.DecimaisQtd(), 4);

    // The time before the message is capped by the timeout without an error: with a timeout of 3,
    // 10 becomes 3 and 2 stays 2. The timeout has to be set first for the cap to be 3.
    Ecf.SetTimeOut(3);
    Ecf.SetTempoInicioMsg(10);
    EXPECT_EQ(Ecf.TempoInicioMsg(), 3);
    Ecf.SetTempoInicioMsg(2);
    EXPECT_EQ(Ecf.TempoInicioMsg(), 2);

    // Writing the footer information copies it into the driver's own object.
    TZIVoECFRodape rodape;
    rodape.Dav = QStringLiteral("123");
    // The setter strips the "MD5:" prefix, so the value reads back as "ab".
    rodape.SetMD5(QStringLiteral("MD5:ab"));
    rodape.PostoCombustivel.New()->Bico = 4;
    // The pointer is taken before the write, to show that the driver's object is filled in place
    // and not exchanged.
    TZIVoECFRodape* proprio = Ecf.InfoRodapeCupom();
    Ecf.SetInfoRodapeCupom(rodape);
    // The source is emptied after the copy. Shared contents, above all the list of fuel entries,
    // would now be missing from the driver's object.
    rodape.Dav.clear();
    rodape.PostoCombustivel.Clear();
    EXPECT_EQ(Ecf.InfoRodapeCupom(), proprio);
    EXPECT_EQ(proprio->Dav, QStringLiteral("123"));
    EXPECT_EQ(proprio->MD5(), QStringLiteral("ab"));
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(proprio->PostoCombustivel.Count(), 1);
    EXPECT_EQ(proprio->PostoCombustivel[0]->Bico, 4);
}

TEST_F(Propriedades, EstadoEOEventoDeMudanca)
{
    QList<QPair<TZIVoECFEstado, TZIVoECFEstado>> mudancas;
    bool falhaNoEvento = false;
    // The pair is recorded before the throw, so a raising call is counted as well.
    Ecf.OnChangeEstado = [&](TZIVoECFEstado Anterior, TZIVoECFEstado Atual) {
        mudancas.append({Anterior, Atual});
        if (falhaNoEvento)
            throw EZIVoECFErro(QStringLiteral("evento"));
    };
    // This changes just what the driver will answer. The event comes from the component when
    // Estado is read and finds a value different from the remembered one.
    G->MudaEstado(estLivre);
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_EQ(Ecf.Estado(), estLivre);  // the same state again: no event
    EXPECT_EQ(mudancas, (QList<QPair<TZIVoECFEstado, TZIVoECFEstado>>{{estNaoInicializada, estLivre}}));

    // A raising handler: the error arrives, the new state is remembered all the same.
    falhaNoEvento = true;
    G->MudaEstado(estVenda);
    EXPECT_EQ(MensagemErro([&] { Ecf.Estado(); }), QStringLiteral("evento"));
    // The second reading returns normally although the handler would still raise: the state was
    // stored before the event, so there is no change left to report.
    EXPECT_EQ(Ecf.Estado(), estVenda);
    EXPECT_EQ(mudancas.size(), 2);

    // A failing driver: the log line names estDesconhecido and the error arrives.
    G->Falha(QStringLiteral("Estado"), 5, QStringLiteral("Sem resposta"));
    EXPECT_EQ(MensagemErro([&] { Ecf.Estado(); }), QStringLiteral("Sem resposta"));
    // One line for each of the five readings, including the one whose handler raised and the one
    // whose driver failed.
    EXPECT_EQ(Log, (QStringList{"  estLivre", "  estLivre", "  estVenda", "  estVenda", "  estDesconhecido"}));
    // The failed reading brings no event: estDesconhecido appears in the log but is not reported
    // as a state change.
    EXPECT_EQ(mudancas.size(), 2);
}

TEST_F(Propriedades, EstadoEGrandeTotalSemPapel)
{
    int semPapel = 0;
    Ecf.SetOnErrorSemPapel([&](QObject*) { ++semPapel; });
    bool ignorandoNaLeitura = false;
    // Runs inside the driver's answer, so it sees the flag as it stands during the reading, not
    // before or after it.
    auto fimDePapel = [&] {
        ignorandoNaLeitura = G->IgnorarErroSemPapel();
        G->AvisarSemPapel();  // raises or calls the event unless paper end is ignored
    };
    G->Ao(QStringLiteral("Estado"), fimDePapel).Ao(QStringLiteral("GrandeTotal"), fimDePapel);
    G->MudaEstado(estLivre);
    G->Responde(QStringLiteral("GrandeTotal"), 1234.5);
    // Both user settings are tried: the flag must be on during the reading and back at the user's
    // value afterwards. With false this shows the restoring, with true that the setting is not
    // switched off.
    for (const bool ignorar : {false, true}) {
        Ecf.SetIgnorarErroSemPapel(ignorar);
        ignorandoNaLeitura = false;
        EXPECT_EQ(Ecf.Estado(), estLivre);
        EXPECT_TRUE(ignorandoNaLeitura);
        EXPECT_EQ(Ecf.IgnorarErroSemPapel(), ignorar);
        // Cleared between the two readings, so that a true value must come from GrandeTotal and
        // not be left over from Estado.
        ignorandoNaLeitura = false;
        EXPECT_DOUBLE_EQ(Ecf.GrandeTotal(), 1234.5);
        EXPECT_TRUE(ignorandoNaLeitura);
        EXPECT_EQ(Ecf.IgnorarErroSemPapel(), ignorar);
    }
    // Four readings met the end of paper and none of them reached the event.
    EXPECT_EQ(semPapel, 0);

    // Restored also when the read fails.
    Ecf.SetIgnorarErroSemPapel(false);
    // The error leaves the reading by exception, so the flag has to be put back on that path too,
    // or later commands would go on ignoring the end of paper.
    G->Falha(QStringLiteral("GrandeTotal"), 0, QStringLiteral("Sem resposta"));
    EXPECT_EQ(MensagemErro([&] { Ecf.GrandeTotal(); }), QStringLiteral("Sem resposta"));
    EXPECT_FALSE(Ecf.IgnorarErroSemPapel());
}

TEST_F(Propriedades, OperadorPendente)
{
    // The printer is not active yet, so the name waits and is sent by the next Ativar.
    Ecf.SetOperador(QStringLiteral("Joao"));
    Ecf.Ativar();
    Ecf.Desativar();
    // After the name was sent once, setting it again does not queue it: the second activation in
    // the list has no identification, while the change to "Ana" brings one at the third.
    Ecf.SetOperador(QStringLiteral("Joao"));  // the same name: not pending again
    Ecf.Ativar();
    Ecf.Desativar();
    Ecf.SetOperador(QStringLiteral("Ana"));
    Ecf.Ativar();
    EXPECT_EQ(G->Chamadas(), (QStringList{"Ativar", "IdentificaOperador(Joao)", "Desativar", "Ativar", "Desativar",
                                          "Ativar", "IdentificaOperador(Ana)"}));
    EXPECT_EQ(Ecf.ComandoLOG(), QByteArray("IdentificaOperador(Ana)"));
}

}  // namespace
