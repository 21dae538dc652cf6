// The fiscal printer component: creation with its tag table, the model change with the
// settings it carries, the virtual printer's driver, activation and deactivation (also
// with the test printer on a pty), the test dialog and the operation frame.
#include "ComandoTeste.h"
#include "DialogosTeste.h"
#include "DispositivoFalso.h"
#include "RelogioTeste.h"
#include "ZIVoTagProcessor.h"

#include <QApplication>
#include <QPalette>
#include <QRegularExpression>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoECFComponenteTestCasos {

namespace {

// Puts a one-byte start mark (0x02) before the body and a one-byte end mark (0x03) after it, so
// Quadro("OK") is four bytes. The pty test uses it both to script the printer and to check what
// was written.
QByteArray Quadro(const QByteArray& Corpo) { return '\x02' + Corpo + '\x03'; }

// A driver whose printer codes show the tags: "{<n>}".
class DriverComTags : public TZIVoECFClass {
public:
    using TZIVoECFClass::TZIVoECFClass;
    // ATag arrives with its angle brackets, so "<n>" comes back as "{<n>}". The braces mark the
    // tags that went through the driver, which separates them from tags removed before or without
    // it.
    QByteArray TraduzirTag(const QByteArray& ATag) override { return '{' + ATag + '}'; }
};

// Registers a factory under a model value for the life of the object.
struct RegistroDriver {
    // Kept so that the destructor restores the same registry entry that the constructor replaced.
    TZIVoECFModelo Modelo;
    // The factory found under Modelo at construction. It must be read before the constructor body
    // runs, because the body overwrites that entry.
    TZIVoECFFabricaDriver Anterior;
    RegistroDriver(TZIVoECFModelo M, TZIVoECFFabricaDriver F) : Modelo(M), Anterior(FabricaDriverECF(M))
    {
        // The moved-from F is not used again. Anterior was filled by the initialiser list, from
        // the registry and not from F, so the old factory is already saved here.
        RegistraDriverECF(M, std::move(F));
    }
    // Puts back whatever was registered before. Two of these objects for the same model must
    // therefore end in reverse order of creation, which nested scopes give; otherwise the first
    // one's factory would come back last and stay.
    ~RegistroDriver() { RegistraDriverECF(Modelo, Anterior); }
};

TEST(ComponenteECF, CriacaoETabelaDeTags)
{
    // No model is set here, so the checks below describe a component that still has its initial
    // driver, the one for ecfNenhum. ECF() can be dereferenced even in that state.
    TZIVoECF ecf;
    EXPECT_EQ(ecf.Porta(), QStringLiteral("COM1"));
    EXPECT_EQ(ecf.Modelo(), ecfNenhum);
    EXPECT_FALSE(ecf.Ativo());
    EXPECT_EQ(ecf.ECF()->ModeloStr(), QStringLiteral("Não Definido"));
    // The expected colour and font are read from QApplication at run time, not written as
    // constants, so the test holds on a desktop with another theme.
    EXPECT_EQ(ecf.FormMsgColor(), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(ecf.FormMsgFonte(), QApplication::font());
    const TZIVoECFConfigBarras& barras = *ecf.ConfigBarras();
    EXPECT_EQ(barras.LarguraLinha, 0);
    EXPECT_EQ(barras.Altura, 0);
    EXPECT_TRUE(barras.MostrarCodigo);
    EXPECT_EQ(barras.Margem, 0);
    // Compares addresses: component and driver share one bar code settings object, so a change
    // made through either is seen by both.
    EXPECT_EQ(ecf.ECF()->ConfigBarras(), ecf.ConfigBarras());

    QStringList tags;
    ecf.TagProcessor()->RetornarTags(tags, true);
    // Stops the test on a wrong count, because the indexes below go up to 34 and reading past the
    // end of the list is not allowed.
    ASSERT_EQ(tags.size(), 35);
    EXPECT_EQ(tags[0], QStringLiteral("<e> - Liga Expandido"));
    EXPECT_EQ(tags[12], QStringLiteral("</fn> - Fonte Normal"));
    EXPECT_EQ(tags[15], QStringLiteral("</pular_linhas> - Pula N Linhas de acordo com propriedade do componente"));
    EXPECT_EQ(tags[18], QStringLiteral("<ce> - Bloco - Texto Centralizado"));
    EXPECT_EQ(tags[21], QStringLiteral("<std> - Bloco - Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre"));
    EXPECT_EQ(tags[34], QStringLiteral("<qrcode> - Bloco - Cod.Barras QrCode"));
    // Counts the block tags through the tag objects, independently of the word "Bloco" in the
    // descriptions. 19 blocks out of 35 leave 16 plain tags, which fits the border checked below:
    // index 15 is plain and index 16 is a block.
    int blocos = 0;
    for (int i = 0; i < 35; ++i)
        blocos += ecf.TagProcessor()->Tags()->Objects(i)->EhBloco() ? 1 : 0;
    EXPECT_EQ(blocos, 19);
    EXPECT_EQ(ecf.TagProcessor()->Tags()->Objects(16)->Nome(), QStringLiteral("<ad>"));
    EXPECT_TRUE(ecf.TagProcessor()->Tags()->Objects(16)->EhBloco());
    EXPECT_FALSE(ecf.TagProcessor()->Tags()->Objects(15)->EhBloco());
}

TEST(ComponenteECF, TagsTraduzidasPeloDriver)
{
    // Declared before the component, so it is destroyed after it: the factory for ecfTeste stays
    // in place while the component lives, and the earlier one returns afterwards.
    RegistroDriver registro(ecfTeste, [](TZIVoECF* Dono) { return new DriverComTags(Dono); });
    TZIVoECF ecf;
    struct Caso {
        TZIVoECFModelo Modelo;
        bool Ignorar;
        const char* Texto;
        const char* Esperado;
    };
    // Upper-case tags in the input with lower-case ones in the expected text show that a tag is
    // matched without regard to case and reaches the driver in lower case. The centred results
    // hold 23 blanks, the letter and 24 blanks, 48 columns in all; the odd blank goes to the
    // right.
    const Caso casos[] = {
        {ecfNenhum, false, "<N>a</N><xyz>", "a<xyz>"},  // the base: known plain tags vanish
        // A block the driver leaves as it is gets its text form: centred in Colunas.
        {ecfNenhum, false, "<ce>b</ce>", "                       b                        "},
        {ecfTeste, false, "<N>a</N>", "{<n>}a{</n>}"},
        {ecfTeste, false, "<CE>b<n></CE>", "{<ce>}b{<n>}{</ce>}"},
        // The block gets its content decoded (and, left as it is, centred).
        {ecfTeste, true, "<n>a</n><ce><n>b</ce>", "a                       b                        "},
    };
    for (const Caso& c : casos) {
        // Adds the input text to a failure message, since the loop reports the same source line
        // for every case.
        SCOPED_TRACE(c.Texto);
        ecf.SetModelo(c.Modelo);
        // Set again for each case because a model change carries this setting to the new driver; a
        // case must not depend on the one before it.
        ecf.SetIgnorarTagsFormatacao(c.Ignorar);
        // The second argument is false, so the text is decoded without the code page conversion
        // that is tried after the loop.
        EXPECT_EQ(ecf.DecodificarTagsFormatacao(c.Texto, false), QByteArray(c.Esperado));
    }
    // With the code page conversion first: no code page takes the accents off.
    ecf.SetIgnorarTagsFormatacao(false);
    // The "<n>" has no closing tag and is still translated on its own: a plain tag needs no
    // partner. The component's code page was left alone, so "ação" ends as "acao".
    EXPECT_EQ(ecf.DecodificarTagsFormatacao(CodificaPagina(QStringLiteral("<n>ação"), cpSistema), true),
              QByteArray("{<n>}acao"));

    // Refers to the driver of the last case, a DriverComTags. The reference is good only while the
    // model is not changed again.
    TZIVoECFClass& base = *ecf.ECF();
    EXPECT_TRUE(base.PossuiTagCodBarra(QStringLiteral("code: <ean13>789</ean13>")));
    // An opening tag alone is enough; neither content nor a closing tag is needed.
    EXPECT_TRUE(base.PossuiTagCodBarra(QStringLiteral("<qrcode>")));
    // Unlike the decoding above, this search is case-sensitive: the same tag in capitals is not
    // found.
    EXPECT_FALSE(base.PossuiTagCodBarra(QStringLiteral("<EAN13>789</EAN13>")));
    // Being a block tag is not enough: "<ce>" is one, but it stands for no bar code.
    EXPECT_FALSE(base.PossuiTagCodBarra(QStringLiteral("<ce>x</ce>")));
}

// ---- the model change

// The driver's settings set away from their defaults, all of them.
void MudaConfiguracao(TZIVoECF& E, const std::function<void(const QString&)>& Aguarde)
{
    E.SetReTentar(false);
    E.SetControlePorta(true);
    // Set before TempoInicioMsg, which the component cuts to the time-out in force. With 9 already
    // here, the 7 given below is kept as it is.
    E.SetTimeOut(9);
    E.SetIntervaloAposComando(250);
    E.SetTempoInicioMsg(7);
    E.SetOperador(QStringLiteral("Maria"));
    E.SetMsgAguarde(QStringLiteral("Aguarde %d"));
    E.SetMsgTrabalhando(QStringLiteral("Trabalhando"));
    E.SetMsgRelatorio(QStringLiteral("Via %d"));
    E.SetPausaRelatorio(2);
    E.SetLinhasEntreCupons(4);
    E.SetMaxLinhasBuffer(3);
    E.SetArredondaPorQtd(true);
    E.SetArredondaItemMFD(true);
    E.SetDecimaisPreco(3);
    E.SetArqLOG(QStringLiteral("ecf.log"));
    E.SetDecimaisQtd(4);
    E.SetExibeMensagem(false);
    E.SetBloqueiaMouseTeclado(false);
    E.SetMsgPoucoPapel(-1);
    // The caller's own handler is stored, not an empty one as for the other events, so that the
    // test can call it after the change and see that the very same handler was carried.
    E.SetOnMsgAguarde(Aguarde);
    E.SetOnMsgPoucoPapel([](QObject*) {});
    E.SetOnMsgRetentar([](const QString&, const QString&, bool&) {});
    E.SetOnAguardandoRespostaChange([](QObject*) {});
    E.SetOnGravarLog([](const QString&, bool& Tratado) { Tratado = true; });
    E.SetDescricaoGrande(true);
    E.SetIgnorarTagsFormatacao(true);
    E.SetMaxRetentativas(4);
    E.SetTempoMaximoComando(60);
    TZIVoECFRodape& r = *E.InfoRodapeCupom();
    r.CupomMania = r.MinasLegal = r.ParaibaLegal = true;
    r.SetMD5(QStringLiteral("abc123"));
    r.NotaLegalDF.Imprimir = r.NotaLegalDF.ProgramaDeCredito = r.Restaurante.Imprimir = true;
    // not carried
    E.SetMsgPausaRelatorio(QStringLiteral("Pausa"));
    // From here on the values are again away from the defaults, so that finding a default after
    // the change proves the setting was left behind and not merely unset.
    E.SetPaginaDeCodigo(850);
    E.SetIgnorarErroSemPapel(true);
    E.SetAguardaImpressao(true);
    E.SetOnErrorSemPapel([](QObject*) {});
    E.SetOnChequeEstado([](TZIVoECFCHQEstado, bool&) {});
    r.Dav = QStringLiteral("123");
    r.Placa = QStringLiteral("ABC1234");
}

TEST(ComponenteECF, TrocaDeModeloLevaAsConfiguracoes)
{
    TRegistroGravador teste;
    // Registers a second recording driver, under ecfNCR, so that the change has a real target and
    // the calls made to the new driver can be read as well.
    TRegistroGravador ncr(ecfNCR);
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    ecf.Ativar();
    // Must not throw: the test for the same model comes before the refusal that an active
    // component gives to another model, as the next line shows.
    ecf.SetModelo(ecfTeste);  // the same model while active: nothing
    EXPECT_EQ(MensagemErro([&] { ecf.SetModelo(ecfNCR); }), QStringLiteral("Não é possível mudar o Modelo com o ECF Ativo"));
    EXPECT_EQ(ecf.Modelo(), ecfTeste);
    ecf.Desativar();
    // Drops the calls of the first activation, so that the list compared below starts with the
    // second one.
    Gravador(ecf).LimpaChamadas();

    QStringList aguardes;
    MudaConfiguracao(ecf, [&](const QString& T) { aguardes << T; });
    ecf.Ativar();  // sends the operator: no longer pending
    EXPECT_EQ(Gravador(ecf).Chamadas(), (QStringList{"Ativar", "IdentificaOperador(Maria)"}));
    ecf.Desativar();
    ecf.SetPorta(QStringLiteral("COM7"));
    // Values different from those NCR sets at creation (115200 and no handshake), so that the
    // checks after the change can tell a reset from a value that was kept.
    ecf.Device()->SetBaud(38400);
    ecf.Device()->SetHandShake(hsRTS_CTS);

    // A model without a driver is refused before anything changes.
    TZIVoECFClass* anterior = ecf.ECF();
    // No factory is registered for this model in the test. The message must name the model by its
    // identifier, so that the user can see which one lacks a driver.
    EXPECT_TRUE(MensagemErro([&] { ecf.SetModelo(ecfBematech); }).contains(QStringLiteral("ecfBematech")));
    EXPECT_EQ(ecf.ECF(), anterior);
    EXPECT_EQ(ecf.Device()->Baud(), 38400);
    EXPECT_EQ(ecf.Modelo(), ecfTeste);

    ecf.SetModelo(ecfNCR);
    // Only the two addresses are compared. The old driver must not be used through this pointer
    // once the change is done.
    EXPECT_NE(ecf.ECF(), anterior);
    EXPECT_EQ(ecf.ModeloStr(), QStringLiteral("NCR 7167/7197"));
    EXPECT_EQ(ecf.Porta(), QStringLiteral("COM7"));
    EXPECT_EQ(ecf.TimeOut(), 9);
    // The port name and the line settings part ways here: COM7 survived the change, while the
    // 38400 set on the device gave way to the speed the new model asks for.
    EXPECT_EQ(ecf.Device()->Baud(), 115200);  // NCR's creation settings
    EXPECT_EQ(ecf.Device()->HandShake(), hsNenhum);
    EXPECT_FALSE(ecf.ReTentar());
    EXPECT_TRUE(ecf.ControlePorta());
    EXPECT_EQ(ecf.IntervaloAposComando(), 250);
    EXPECT_EQ(ecf.TempoInicioMsg(), 7);
    // The rule behind the two values: the wait before the message begins may not be longer than
    // the time-out.
    EXPECT_LE(ecf.TempoInicioMsg(), ecf.TimeOut());
    EXPECT_EQ(ecf.Operador(), QStringLiteral("Maria"));
    EXPECT_EQ(ecf.MsgAguarde(), QStringLiteral("Aguarde %d"));
    EXPECT_EQ(ecf.MsgTrabalhando(), QStringLiteral("Trabalhando"));
    EXPECT_EQ(ecf.MsgRelatorio(), QStringLiteral("Via %d"));
    EXPECT_EQ(ecf.PausaRelatorio(), 2);
    EXPECT_EQ(ecf.LinhasEntreCupons(), 4);
    EXPECT_EQ(ecf.MaxLinhasBuffer(), 3);
    EXPECT_TRUE(ecf.ArredondaPorQtd());
    EXPECT_TRUE(ecf.ArredondaItemMFD());
    EXPECT_EQ(ecf.DecimaisPreco(), 3);  // carried over NCR's own 2
    EXPECT_EQ(ecf.ArqLOG(), QStringLiteral("ecf.log"));
    EXPECT_EQ(ecf.DecimaisQtd(), 4);
    EXPECT_FALSE(ecf.ExibeMensagem());
    EXPECT_FALSE(ecf.BloqueiaMouseTeclado());
    EXPECT_EQ(ecf.MsgPoucoPapel(), -1);
    // An ASSERT, because the next line calls the handler and calling an empty std::function
    // throws.
    ASSERT_TRUE(ecf.OnMsgAguarde());
    ecf.OnMsgAguarde()(QStringLiteral("ok"));
    EXPECT_EQ(aguardes, QStringList{"ok"});
    EXPECT_TRUE(ecf.OnMsgPoucoPapel());
    EXPECT_TRUE(ecf.OnMsgRetentar());
    EXPECT_TRUE(ecf.OnAguardandoRespostaChange());
    EXPECT_TRUE(ecf.OnGravarLog());
    EXPECT_TRUE(ecf.DescricaoGrande());
    EXPECT_TRUE(ecf.IgnorarTagsFormatacao());
    EXPECT_EQ(ecf.MaxRetentativas(), 4);
    EXPECT_EQ(ecf.TempoMaximoComando(), 60);
    // The footer is fetched again from the component after the change instead of reusing a
    // reference taken while the old driver was in place.
    const TZIVoECFRodape& r = *ecf.InfoRodapeCupom();
    EXPECT_TRUE(r.CupomMania && r.MinasLegal && r.ParaibaLegal);
    EXPECT_EQ(r.MD5(), QStringLiteral("abc123"));
    EXPECT_TRUE(r.NotaLegalDF.Imprimir && r.NotaLegalDF.ProgramaDeCredito && r.Restaurante.Imprimir);
    // Not carried: the new driver's defaults.
    EXPECT_EQ(ecf.MsgPausaRelatorio(), QStringLiteral("Destaque a %dª via, <ENTER> proxima, %d seg."));
    EXPECT_EQ(ecf.PaginaDeCodigo(), 0);
    EXPECT_FALSE(ecf.IgnorarErroSemPapel());
    EXPECT_FALSE(ecf.AguardaImpressao());
    EXPECT_FALSE(ecf.OnErrorSemPapel());
    EXPECT_FALSE(ecf.OnChequeEstado());
    EXPECT_TRUE(r.Dav.isEmpty());
    EXPECT_TRUE(r.Placa.isEmpty());

    // The new driver started without an operator: the name is pending again.
    ecf.SetPorta(QStringLiteral("COM1"));
    ecf.Ativar();
    // Maria had already been sent to the old driver, yet she is sent once more: the pending mark
    // belongs to the driver in use, not to the name.
    EXPECT_EQ(Gravador(ecf).Chamadas(), (QStringList{"Ativar", "IdentificaOperador(Maria)"}));
}

TEST(ComponenteECF, TempoInicioMsgNaoPassaDoTimeOut)
{
    TRegistroGravador teste;
    TZIVoECF ecf;
    ecf.SetTimeOut(3);
    ecf.SetTempoInicioMsg(10);
    // The component's setter cuts the value at once: 10 against a time-out of 3 gives 3.
    EXPECT_EQ(ecf.TempoInicioMsg(), 3);
    // Goes straight to the driver, past the component's setter and its limit, so the 10 is stored
    // there. The model change then has to bring it down to 3 while copying.
    ecf.ECF()->SetTempoInicioMsg(10);  // a driver value above the time-out is clamped by the change
    ecf.SetModelo(ecfTeste);
    EXPECT_EQ(ecf.TempoInicioMsg(), 3);
}

// The owner of a virtual printer's driver, as the virtual printer component is.
class DonoVirtual : public QObject, public IZIVoECFVirtual {
public:
    // Not owned. It is the way back from the driver's owner to the component, and stays null until
    // the test links the two.
    TZIVoECF* Ligado = nullptr;
    // Held by value, with this object as its owner. A component that tried to delete it would be
    // freeing memory that was not allocated on its own, so the test would not survive such a
    // change.
    TECFGravador Driver{this};
    TZIVoDevice* Recebido = nullptr;
    TZIVoECF* ECF() const override { return Ligado; }
    // The interface method is const but hands out a driver that can be changed, hence the cast.
    // Driver itself is not a const object, so writing through the pointer is allowed as long as
    // the owner is not const either.
    TZIVoECFClass* ECFVirtualClass() const override { return const_cast<TECFGravador*>(&Driver); }
    // Keeps the pointer so that the test can see which device the component passed on during the
    // model change.
    void AtribuiDevice(TZIVoDevice* Device) override { Recebido = Device; }
};

TEST(ComponenteECF, ImpressoraVirtual)
{
    // Created outside the inner block so that it outlives the component and can still be examined
    // after the component is gone.
    DonoVirtual dono;
    {
        TZIVoECF ecf;
        EXPECT_EQ(MensagemErro([&] { ecf.SetModelo(ecfECFVirtual); }),
                  QStringLiteral("ZIVoECF.ECFVirtual não foi atribuido"));
        EXPECT_EQ(ecf.Modelo(), ecfNenhum);

        // Both directions are linked before the model is chosen: the owner must know the
        // component, and the component must know where to get the driver.
        dono.Ligado = &ecf;
        ecf.SetECFVirtual(&dono);
        // Given while the initial driver is in place, so finding the name in dono.Driver shows
        // that a change to a virtual printer carries the settings too.
        ecf.SetOperador(QStringLiteral("Ana"));
        ecf.SetModelo(ecfECFVirtual);
        EXPECT_EQ(ecf.ECF(), &dono.Driver);
        EXPECT_EQ(dono.Recebido, ecf.Device());
        EXPECT_EQ(ObterComponenteECF(ecf.ECF()), &ecf);
        EXPECT_EQ(dono.Driver.Operador(), QStringLiteral("Ana"));

        // A virtual printer has nothing to search for, so the search word is refused in either
        // case, just like an empty port. With the test model the same word is accepted.
        for (const char* porta : {"", "procurar", "PROCURAR"}) {
            ecf.SetPorta(QString::fromLatin1(porta));
            EXPECT_EQ(MensagemErro([&] { ecf.Ativar(); }), QStringLiteral("Porta não definida")) << porta;
            EXPECT_FALSE(ecf.Ativo());
        }
        ecf.SetPorta(QStringLiteral("VIRTUAL"));
        ecf.Ativar();
        EXPECT_TRUE(ecf.Ativo());
        ecf.Desativar();

        ecf.SetModelo(ecfNenhum);  // the virtual printer's driver is not freed
        EXPECT_EQ(dono.Driver.Operador(), QStringLiteral("Ana"));
        // Selects the virtual driver again so that the component is destroyed while using it,
        // which is the second case in which the driver must be left alone.
        ecf.SetModelo(ecfECFVirtual);
    }  // nor when the component goes
    // One call in total: the three activations with a refused port stopped before they reached the
    // driver. Reading the count here also needs the driver to be still alive.
    EXPECT_EQ(dono.Driver.Contagem(QStringLiteral("Ativar")), 1);
}

// ---- activation

TEST(ComponenteECF, AtivacaoEDesativacao)
{
    TRegistroGravador teste;
    TZIVoECF ecf;
    // The initial driver exists but cannot be activated; a model has to be chosen first.
    EXPECT_EQ(MensagemErro([&] { ecf.Ativar(); }), QStringLiteral("Modelo não definido"));
    ecf.SetModelo(ecfTeste);
    // Stays valid to the end of the test because the model is not changed again.
    TECFGravador& g = Gravador(ecf);

    // A failing driver activation leaves the component inactive.
    g.Falha(QStringLiteral("Ativar"), 1, QStringLiteral("Porta ocupada"));
    EXPECT_EQ(MensagemErro([&] { ecf.Ativar(); }), QStringLiteral("Porta ocupada"));
    EXPECT_FALSE(ecf.Ativo());

    // A failing operator identification is ignored and stays pending.
    g.Falha(QStringLiteral("IdentificaOperador"), 1, QStringLiteral("Recusado"));
    ecf.SetAtivo(true);
    EXPECT_TRUE(ecf.Ativo());
    ecf.Ativar();  // already active: nothing
    ecf.SetAtivo(false);
    EXPECT_FALSE(ecf.Ativo());
    EXPECT_EQ(ecf.ComandoLOG(), QByteArray("15/03/2024 Desativar"));
    ecf.Desativar();  // inactive: nothing
    ecf.Ativar();
    ecf.Desativar();
    ecf.Ativar();
    // The sequence in full: an Ativar that fails; an Ativar whose operator call is refused, then
    // Desativar; an Ativar that sends the operator again and succeeds, then Desativar; and a last
    // Ativar with no operator call, since nothing is pending any more. Failed calls are recorded
    // too, and an empty operator name is still sent.
    EXPECT_EQ(g.Chamadas(), (QStringList{"Ativar", "Ativar", "IdentificaOperador()", "Desativar", "Ativar",
                                         "IdentificaOperador()", "Desativar", "Ativar"}));
    ecf.Desativar();

    // "PROCURAR" goes on with the port the search left.
    ecf.SetPorta(QStringLiteral("PROCURAR"));
    ecf.Ativar();
    EXPECT_TRUE(ecf.Ativo());
    ecf.Desativar();
}

TEST(ComponenteECF, AtivarComCupomEmPagamentoContinuaOEspelho)
{
    TRegistroGravador teste;
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    // Scripts a printer found in the middle of a payment: the answers the component asks for when
    // it activates and sees this state.
    Gravador(ecf)
        .Responde(QStringLiteral("Estado"), int(estPagamento))
        .Responde(QStringLiteral("NumUltItem"), 3)
        .Responde(QStringLiteral("Subtotal"), 12.345)
        .Responde(QStringLiteral("TotalPago"), 5.0);
    ecf.Ativar();
    EXPECT_EQ(ecf.MemoItens(), 3);
    // 12.345 becomes 12.34 and not 12.35: the subtotal is brought to two decimals without raising
    // the half cent.
    EXPECT_DOUBLE_EQ(ecf.MemoSubTotalPagto(), 12.34);
    EXPECT_DOUBLE_EQ(ecf.MemoTotalPago(), 5.0);

    // The counter-case: the same item count is on offer but no payment state is scripted, so the
    // mirror must stay at zero. It is the state, not the item number, that decides.
    TZIVoECF livre;
    livre.SetModelo(ecfTeste);
    Gravador(livre).Responde(QStringLiteral("NumUltItem"), 3);
    livre.Ativar();
    EXPECT_EQ(livre.MemoItens(), 0);
}

// The component with the test printer on a pty mapped to COM1.
TEST(ComponenteECF, AtivarAImpressoraDeTesteNumPty)
{
    TRegistroGravador teste;
    SerialFalsa impressora;
    // Declared before the component, so that the mapping of COM1 to the pty is still there while
    // the component is destroyed.
    PortaMapeada com1(QStringLiteral("COM1"), impressora.Caminho());
    // The one exchange expected on the wire. Without an answer the operator command would have to
    // wait for its time-out.
    impressora.Quando(Quadro("IdentificaOperador()"), Quadro("OK"));
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    // Makes the recording driver send its commands through the port, so the bytes really cross the
    // pty. It acts on the current driver, so the model has to be set first.
    TECFGravador& g = Gravador(ecf).UsaPorta();
    const QString log = ArquivoLogDoTeste();
    ecf.SetArqLOG(log);

    ecf.Ativar();
    EXPECT_TRUE(ecf.Ativo());
    EXPECT_TRUE(ecf.Device()->Ativo());
    EXPECT_TRUE(impressora.EsperaRoteiro());
    // The frame of the operator is everything that was written: activating this driver opens the
    // port but sends no command of its own.
    EXPECT_EQ(impressora.Recebido(), Quadro("IdentificaOperador()"));
    const QString texto = TextoDoArquivo(log);
    const qsizetype banner = texto.indexOf(QStringLiteral("ATIVAR - 15/03/24 10:00:00:000 - Modelo: Teste - Porta: COM1"));
    // The time is matched by a pattern here, while the banner above must show the fixed clock's
    // time to the millisecond.
    const qsizetype estado = texto.indexOf(QRegularExpression(QStringLiteral("-- 15/03 [0-9:]+   estLivre\r\n")));
    const qsizetype operador = texto.indexOf(QStringLiteral(" IdentificaOperador()\r\n"));
    // indexOf gives -1 for a missing text, so this line proves that the banner exists, and the two
    // after it prove both presence and order: banner, then state, then operator.
    EXPECT_GE(banner, 0);
    EXPECT_GT(estado, banner);
    EXPECT_GT(operador, estado) << texto.toStdString();

    ecf.Desativar();
    EXPECT_FALSE(ecf.Device()->Ativo());
    EXPECT_EQ(ecf.ComandoLOG(), QByteArray("15/03/2024 Desativar"));
    EXPECT_EQ(g.Chamadas(), (QStringList{"Ativar", "IdentificaOperador()", "Desativar"}));
}

// ---- the test dialog

TEST(ComponenteECF, TestarDialog)
{
    TRegistroGravador teste;
    // No date is scripted for the driver, so the one in the dialog comes from this clock; without
    // fixing it the expected text would change from run to run.
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    Gravador(ecf)
        .Responde(QStringLiteral("NumSerie"), QStringLiteral("BE0512345"))
        .Responde(QStringLiteral("NumECF"), QStringLiteral("001"))
        .Responde(QStringLiteral("NumVersao"), QStringLiteral("01.00.02"));
    {
        // Lives only in this block, so the answer and the recorded box do not mix with the second
        // dialog further down.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        EXPECT_TRUE(ecf.TestarDialog());
        // Stops the test if no box was shown, because the next lines read the first entry.
        ASSERT_EQ(dialogos.Mostrados().size(), 1);
        EXPECT_EQ(dialogos.Mostrados()[0].Texto, QStringLiteral("Impressora: Teste\r\nVersão: 01.00.02\r\nColunas: 48\r\n\r\n"
                                                              "Numero de Serie: BE0512345\r\nNumero do ECF: 001\r\n"
                                                              "Data / Hora: 13/12/2026 10:00:00 "));
        EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icInformacao);
        EXPECT_EQ(dialogos.Mostrados()[0].Botoes, Dialogs::btOK);
    }
    // The component was inactive, so TestarDialog had to activate it for the queries and
    // deactivate it again afterwards.
    EXPECT_FALSE(ecf.Ativo());

    // Active before: stays active.
    ecf.Ativar();
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk);
        EXPECT_TRUE(ecf.TestarDialog());
    }
    EXPECT_TRUE(ecf.Ativo());
    ecf.Desativar();

    // An error reaches the caller and the component is put back.
    Gravador(ecf).Falha(QStringLiteral("NumVersao"), 0, QStringLiteral("Sem resposta"));
    EXPECT_EQ(MensagemErro([&] { ecf.TestarDialog(); }), QStringLiteral("Sem resposta"));
    // The state found before the call is restored on the error path as well, not only after a
    // normal return.
    EXPECT_FALSE(ecf.Ativo());
}

// ---- the operation frame

TEST(ComponenteECF, MolduraDaOperacao)
{
    TRegistroGravador teste;
    TZIVoECF ecf;
    ecf.SetModelo(ecfTeste);
    TECFGravador& g = Gravador(ecf);
    QStringList passos;
    bool trata = false;
    bool falha = false;
    // Captures by reference, so changing falha and trata between calls steers the same operation
    // through its three outcomes. The fields of the braces must stay in the order in which the
    // structure declares them, as C++ requires.
    auto operacao = [&] {
        ecf.ExecutaOperacao({.Rotulo = "Operacao( 1 )",
                             .Antes = [&] { passos << "antes:" + QString::fromLatin1(ecf.ComandoLOG()); },
                             .Driver =
                                 [&] {
                                     passos << QStringLiteral("driver");
                                     if (falha)
                                         throw EZIVoECFErro(QStringLiteral("Recusado"));
                                 },
                             .OnErro =
                                 [&](bool& Tratado) {
                                     // Records the value on entry: the flag arrives as false, so
                                     // an error counts as unhandled unless this step says
                                     // otherwise.
                                     passos << QStringLiteral("erro:") + (Tratado ? "1" : "0");
                                     // Set to true, it makes the frame swallow the driver's
                                     // exception; left false, the exception goes on to the caller.
                                     Tratado = trata;
                                 },
                             .Espelho = [&] { passos << QStringLiteral("espelho"); },
                             .RFD = [&] { passos << QStringLiteral("rfd"); },
                             .Depois = [&] { passos << QStringLiteral("depois"); }});
    };
    operacao();
    // No mirror and no RFD are in use.
    EXPECT_EQ(passos, (QStringList{"antes:Operacao( 1 )", "driver", "depois"}));

    passos.clear();
    falha = true;
    EXPECT_EQ(MensagemErro(operacao), QStringLiteral("Recusado"));
    // An unhandled error ends the operation after the error step: the closing step is skipped and
    // the caller gets the exception.
    EXPECT_EQ(passos, (QStringList{"antes:Operacao( 1 )", "driver", "erro:0"}));

    passos.clear();
    trata = true;
    operacao();
    // A handled error takes the operation on to its closing step as if the driver had succeeded.
    EXPECT_EQ(passos, (QStringList{"antes:Operacao( 1 )", "driver", "erro:0", "depois"}));

    // The document steps of the copies run in it with their labels.
    ecf.AbreRelatorioGerencial(3);
    EXPECT_EQ(ecf.ComandoLOG(), QByteArray("AbreRelatorioGerencial"));
    ecf.LinhaRelatorioGerencial("a<n>b</n>", 0);
    // The label keeps the text as the caller wrote it, tags included, while the driver gets "ab"
    // with the tags already decoded; the call list below shows that side.
    EXPECT_EQ(ecf.ComandoLOG(), QByteArray("LinhaRelatorioGerencial( \"a<n>b</n>\", 0 )"));
    ecf.PulaLinhas(3);
    EXPECT_EQ(ecf.ComandoLOG(), QByteArray("PulaLinhas( 3 ) "));
    // Blanks round the two codes are taken off before the driver sees them, and 1.005 is brought
    // to two decimals, which gives 1 in both the label and the call.
    ecf.AbreCupomVinculado(QStringLiteral("12"), QStringLiteral(" 01 "), QStringLiteral(" 02"), 1.005);
    EXPECT_EQ(ecf.ComandoLOG(), QByteArray("AbreCupomVinculado( 12 , 01 , 02 , 1 )"));
    // The list starts with the report because the operations above ran the lambdas in place of the
    // driver and the component was never activated in this test.
    EXPECT_EQ(g.Chamadas(), (QStringList{"AbreRelatorioGerencial(3)", "LinhaRelatorioGerencial(ab, 0)",
                                                "PulaLinhas(3)", "AbreCupomVinculado(12, 01, 02, 1)"}));
}

}  // namespace

}  // namespace ZIVoECFComponenteTestCasos
