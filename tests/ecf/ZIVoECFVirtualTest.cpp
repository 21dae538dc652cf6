// The virtual printer through the fiscal printer component: the link between the two
// components, the state file (first state, reading, writing, the upgrade of old tables,
// the events that take it over, locale independence), the printer state with the day
// change, the read accessors with their log labels and the programming of the tables.
#include "Ambiente.h"
#include "Caminhos.h"
#include "ComandoTeste.h"
#include "IniFile.h"
#include "RelogioTeste.h"
#include "ZIVoECFVirtual.h"

#include <QLocale>

namespace {

// Encodes each line in the system code page and ends it with CR LF, the last one included, so a
// test can lay a state file on disk byte by byte. An empty string in the list becomes the blank
// line between two sections.
QByteArray Bytes(const QStringList& Linhas)
{
    QByteArray b;
    for (const QString& l : Linhas)
        b += CodificaPagina(l, cpSistema) + "\r\n";
    return b;
}

// The fiscal printer component and a virtual printer with the default state file, on
// the clock of 15/03/2024 10:20:30 and an empty program folder.
class ImpressoraVirtual : public ::testing::Test {
protected:
    // Ecf is declared before Virtual, so at the end of a test Virtual is destroyed first, while
    // the component it may be linked to still exists.
    TZIVoECF Ecf;
    TZIVoECFVirtual Virtual;
    const QString Arquivo = PastaPrograma() + QStringLiteral("zivoecf001.ini");
    // Counts the calls of the writing event. Tests compare it with the number of saves they
    // expect, which also catches a save that was not needed.
    int Gravacoes = 0;

    // A file left by an earlier run would be read instead of created, so it goes first. The clock
    // is fixed because the serial number and the day of movement are taken from it. The handler
    // leaves its Tratado argument alone, so the component still writes the file itself after the
    // count.
    void SetUp() override
    {
        TesteAmbiente::Apaga(Arquivo);
        RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
        Virtual.SetQuandoGravarArqINI([this](QStringList&, bool&) { ++Gravacoes; });
    }
    void TearDown() override { TesteAmbiente::Apaga(Arquivo); }

    // The driver belongs to Virtual; the reference holds as long as the fixture does, whichever
    // component the printer is linked to.
    TZIVoECFVirtualClass& Driver() { return *Virtual.ECFVirtualClass(); }

    // Linked, model ecfECFVirtual, a port name.
    void Liga()
    {
        // The link has to come before the model: SetModelo(ecfECFVirtual) raises an error while
        // the component has no virtual printer. The port name is needed too, since Ativar refuses
        // an empty one, though no port is opened.
        Virtual.SetECF(&Ecf);
        Ecf.SetModelo(ecfECFVirtual);
        Ecf.SetPorta(QStringLiteral("VIRTUAL"));
    }
    // The first activation, which leaves the default state in the file, then deactivated.
    void CriaEstado()
    {
        // The activation itself writes the file, so the counter goes back to zero at the end and
        // the caller counts its own saves alone.
        Liga();
        Ecf.Ativar();
        Ecf.Desativar();
        Gravacoes = 0;
    }
    // Opens the file anew on each call, so it shows what is on disk at that moment and not what
    // the driver holds in memory.
    QString Valor(const QString& Secao, const QString& Chave) { return TIniFile(Arquivo).ReadString(Secao, Chave); }
};

TEST_F(ImpressoraVirtual, PrimeiraAtivacaoCriaOArquivoDeEstado)
{
    Liga();
    // Choosing the model makes the component use the driver owned by Virtual, and that driver
    // shares the component's device instead of having its own.
    EXPECT_EQ(Ecf.ECF(), &Driver());
    EXPECT_EQ(Driver().Device(), Ecf.Device());
    EXPECT_EQ(Virtual.NomeArqINI(), Arquivo);
    Ecf.Ativar();
    EXPECT_TRUE(Ecf.Ativo());
    EXPECT_FALSE(Ecf.Device()->Ativo());  // no port is opened
    // The digits after ZIVO01NF are the fixed clock, 15/03/24 10:20:30 written as 150324102030.
    // The blank at the end is part of the value.
    EXPECT_EQ(Virtual.NumSerie(), QStringLiteral("ZIVO01NF150324102030 "));
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_TRUE(Ecf.MFD());
    // Compared byte for byte, so the order of sections and keys, the number format and the line
    // ends count as well as the values.
    EXPECT_EQ(TesteAmbiente::LeArquivo(Arquivo),
              TesteAmbiente::LeArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/zivoecf001.ini")));

    // Read back at the next activation: the tables as written.
    Ecf.Desativar();
    Ecf.Ativar();
    QStringList aliquotas;
    for (const TZIVoECFAliquota* a : *Driver().Aliquotas())
        aliquotas << a->Indice() + a->Tipo();
    // Each entry is the index followed by the type: F1T is index F1 of type T, FS1S is index FS1
    // of type S. The order is checked too, since the position in the table decides the key in the
    // file.
    EXPECT_EQ(aliquotas, (QStringList{"F1T", "I1T", "N1T", "FS1S", "IS1S", "NS1S"}));
    EXPECT_EQ(Driver().AchaFPGIndice(QStringLiteral("00"))->Descricao(), QStringLiteral("TROCO"));
    EXPECT_EQ(Driver().AchaCNFDescricao(QStringLiteral("suprimento"), true, true)->Indice(), QStringLiteral("02"));
    EXPECT_EQ(Driver().AchaRGIndice(QStringLiteral("01"))->Descricao(), QStringLiteral("DIVERSOS"));
}

TEST_F(ImpressoraVirtual, TabelasAntigasSaoAtualizadas)
{
    // The old layout: the payment forms start at 01 with no TROCO before them, and the rates have
    // F1, I1 and N1 but not FS1, IS1 and NS1. State and day are those of a free printer on the
    // clock's own day, so only the tables give cause for a write.
    TesteAmbiente::EscreveArquivo(Arquivo, Bytes({"[Variaveis]", "Estado=2", "DiaMovimento=15/03/2024", "",
                                                  "[Formas_Pagamento]",
                                                  "00=01|DINHEIRO|0|120,5|30/12/1899 00:00:00||",
                                                  "01=02|CARTAO|-1|80|30/12/1899 00:00:00||", "",
                                                  "[Aliquotas]", "00=1|F1|0|T|1,5|", "01=2|I1|0|T|2,5|",
                                                  "02=3|N1|0|T|3,5|", "03=4|01|18|T|100|", "04=5|02|12|T|50|"}));
    Liga();
    Ecf.Ativar();
    EXPECT_EQ(Gravacoes, 2);  // once per table rebuilt; the state did not change

    QStringList aliquotas;
    for (const TZIVoECFAliquota* a : *Driver().Aliquotas())
        aliquotas << QStringLiteral("%1 %2 %3 %4").arg(int(a->Sequencia())).arg(a->Indice()).arg(a->Aliquota()).arg(a->Total());
    // The three missing rates enter at positions 4 to 6 and push the others down. The 18 % rate
    // goes from sequence 4, index 01, to sequence 7, index 07, and keeps its total of 100; the 12
    // % rate goes to 08 with its 50.
    EXPECT_EQ(aliquotas, (QStringList{"1 F1 0 1.5", "2 I1 0 2.5", "3 N1 0 3.5", "4 FS1 0 0", "5 IS1 0 0",
                                      "6 NS1 0 0", "7 07 18 100", "8 08 12 50"}));
    QStringList formas;
    for (const TZIVoECFFormaPagamento* f : *Driver().FormasPagamento())
        formas << QStringLiteral("%1 %2 %3 %4").arg(f->Indice(), f->Descricao()).arg(int(f->PermiteVinculado())).arg(f->Total());
    // TROCO enters at 00 and the old forms keep their indexes and totals. The -1 in the file is
    // read as true, which prints here as 1.
    EXPECT_EQ(formas, (QStringList{"00 TROCO 0 0", "01 DINHEIRO 0 120.5", "02 CARTAO 1 80"}));

    // Keys count from zero and sequences from one, so the eighth rate stands under key 07 although
    // its index is 08. Reading it from the file shows that the rebuilt table was saved, not just
    // held in memory.
    EXPECT_EQ(Valor("Aliquotas", "07"), QStringLiteral("8|08|12|T|50|"));
    EXPECT_EQ(Valor("Formas_Pagamento", "01"), QStringLiteral("01|DINHEIRO|0|120,5|30/12/1899 00:00:00||"));
    // These totals are picked by index: 1.5 is the total of F1 and 3.5 that of N1. The ISSQN
    // exemption is 0 because IS1 was only just added; the 2.5 of I1 must not be counted there.
    EXPECT_DOUBLE_EQ(Ecf.TotalSubstituicaoTributaria(), 1.5);
    EXPECT_DOUBLE_EQ(Ecf.TotalNaoTributado(), 3.5);
    EXPECT_DOUBLE_EQ(Ecf.TotalIsencaoISSQN(), 0);
}

// A new day asks for the Redução Z or the Leitura X; the change is saved, and only a change.
TEST_F(ImpressoraVirtual, EstadoComMudancaDeDia)
{
    // The file has to exist first, since each turn of the loop changes just two of its values.
    CriaEstado();
    struct Caso {
        TZIVoECFEstado Gravado, Lido;
    };
    // The day saved is always 14/03 and the clock says 15/03. A free printer then asks for the
    // Redução Z and a blocked one for the Leitura X. An open sale is left as it is, and so is a
    // printer that already asks for the Redução Z.
    for (const Caso c : {Caso{estLivre, estRequerZ}, Caso{estBloqueada, estRequerX}, Caso{estVenda, estVenda},
                         Caso{estRequerZ, estRequerZ}}) {
        SCOPED_TRACE(NomeEnum(c.Gravado).toStdString());
        TIniFile ini(Arquivo);
        // Changed on disk while the component is inactive, because the activation below is what
        // reads the file and compares the day with the clock.
        ini.WriteInteger(QStringLiteral("Variaveis"), QStringLiteral("Estado"), c.Gravado);
        ini.WriteString(QStringLiteral("Variaveis"), QStringLiteral("DiaMovimento"), QStringLiteral("14/03/2024"));
        Gravacoes = 0;
        Ecf.Ativar();
        EXPECT_EQ(Ecf.Estado(), c.Lido);
        // One save when the state read differs from the state saved, none when they are equal.
        // Without this the file would be rewritten at each activation.
        EXPECT_EQ(Gravacoes, c.Lido != c.Gravado ? 1 : 0);
        EXPECT_EQ(Valor("Variaveis", "Estado"), QString::number(c.Lido));
        // The state moves on but the day of movement stays the old one: asking for the Redução Z
        // does not yet begin the new day.
        EXPECT_EQ(Valor("Variaveis", "DiaMovimento"), QStringLiteral("14/03/2024"));
        // Needed before the next turn, which must activate again to read its own values from the
        // file.
        Ecf.Desativar();
    }

    // Inactive, the state was not read: nothing turns free and nothing is written.
    EXPECT_EQ(Driver().Estado(), estNaoInicializada);
    // The last case changed nothing and left the counter at zero; asking the inactive driver for
    // its state must not add a save.
    EXPECT_EQ(Gravacoes, 0);
}

TEST_F(ImpressoraVirtual, ConfiguracoesLimitadas)
{
    struct Caso {
        int Valor, Guardado;
    };
    // Both setters clamp to 1..999 without raising an error: 0 and -3 become 1, 1500 becomes 999,
    // and 998 and 7 are kept.
    for (const Caso c : {Caso{0, 1}, Caso{-3, 1}, Caso{1500, 999}, Caso{998, 998}, Caso{7, 7}}) {
        Virtual.SetNumECF(c.Valor);
        Virtual.SetNumCRO(c.Valor);
        EXPECT_EQ(Virtual.NumECF(), c.Guardado) << c.Valor;
        EXPECT_EQ(Virtual.NumCRO(), c.Guardado) << c.Valor;
    }
    // Depends on the last case above, which left the number 7. The default name follows the
    // printer number padded to three digits, so changing the number also changes the file in use.
    EXPECT_EQ(Virtual.NomeArqINI(), PastaPrograma() + QStringLiteral("zivoecf007.ini"));
    EXPECT_TRUE(Driver().NomeArqINI().isEmpty());  // the default is not stored
    EXPECT_EQ(Driver().NumECF(), QStringLiteral("007"));
    // CNPJ, IE, IM and the number of columns were not set by the test, so these are the defaults
    // of a new component.
    EXPECT_EQ(Virtual.CNPJ(), QStringLiteral("01.234.567/0001-22"));
    EXPECT_EQ(Virtual.IE(), QStringLiteral("012.345.678.90"));
    EXPECT_EQ(Virtual.IM(), QStringLiteral("1234-0"));
    EXPECT_EQ(Virtual.Colunas(), 48);
}

TEST_F(ImpressoraVirtual, LeiturasComRotulosNoLog)
{
    CriaEstado();
    Ecf.Ativar();
    TZIVoECFVirtualClass& d = Driver();
    QStringList log;
    // Installed after the activation, so the lines logged while activating stay out of the list.
    // Setting Tratado tells the driver that the line has been dealt with.
    d.OnGravarLog = [&](const QString& Linha, bool& Tratado) {
        log << Linha;
        Tratado = true;
    };
    struct Caso {
        std::function<void()> Leitura;
        const char* Linha;
    };
    // Each row pairs a reading with the full line it logs. The label is not always the method's
    // name: NumUltItem logs GetNumUltimoItem, and Estado has no colon after its label. Booleans
    // appear as 0 and -1. Counters show their zero padding, as in 000000 or 001.
    const Caso casos[] = {
        {[&] { d.DataHora(); }, "GetDataHora: 15/03/2024 10:20:30"},
        {[&] { d.NumCupom(); }, "GetNumCupom: 000000"},
        {[&] { d.NumECF(); }, "GetNumECF: 001"},
        {[&] { d.NumSerie(); }, "GetNumSerie: ZIVO01NF150324102030 "},
        {[&] { d.NumVersao(); }, "GetNumVersao: 0.9.0a"},
        {[&] { d.Subtotal(); }, "GetSubTotal: 0"},
        {[&] { d.TotalPago(); }, "GetTotalPago: 0"},
        {[&] { d.NumReducoesZRestantes(); }, "GetNumReducoesZRestantes: 9999"},
        {[&] { d.CNPJ(); }, "GetCNPJ: 01.234.567/0001-22"},
        {[&] { d.IE(); }, "GetIE: 012.345.678.90"},
        {[&] { d.IM(); }, "GetIM: 1234-0"},
        {[&] { d.UsuarioAtual(); }, "GetUsuarioAtual: 0001"},
        {[&] { d.DataHoraSB(); }, "GetDataHoraSB: 30/12/2013 11:12:00"},
        {[&] { d.SubModeloECF(); }, "GetSubModeloECF: Virtual"},
        {[&] { d.PAF(); }, "GetPAF: "},
        {[&] { d.DataMovimento(); }, "GetDataMovimento: 15/03/2024"},
        {[&] { d.GrandeTotal(); }, "GetGrandeTotal: 0"},
        {[&] { d.NumCRO(); }, "GetNumCRO: 001"},
        {[&] { d.NumCCF(); }, "GetNumCCF: 000000"},
        {[&] { d.NumCFC(); }, "GetNumCFC: 000000"},
        {[&] { d.NumGNFC(); }, "GetNumGNFC: 000000"},
        {[&] { d.NumCRZ(); }, "GetNumCRZ: 000000"},
        {[&] { d.NumCOOInicial(); }, "GetNumCOOInicial: 000000"},
        {[&] { d.NumUltItem(); }, "GetNumUltimoItem: 0"},
        {[&] { d.TotalDescontosISSQN(); }, "GetTotalDescontosISSQN: 0"},
        {[&] { d.TotalCancelamentosEmAberto(); }, "GetTotalCancelamentosEmAberto: 0"},
        {[&] { d.TotalNaoTributadoISSQN(); }, "GetTotalNaoTributadoISSQN: 0"},
        {[&] { d.Estado(); }, "GetEstado estLivre"},
        {[&] { d.HorarioVerao(); }, "GetHorarioVerao: 0"},
        {[&] { d.Arredonda(); }, "GetArredonda: -1"},
    };
    // Must come before the loop: the last row expects GetArredonda: -1, the log form of true.
    d.SetArredondaItemMFD(true);
    for (const Caso& c : casos) {
        log.clear();
        c.Leitura();
        // Comparing the whole list demands exactly one line for each reading, so an accessor that
        // calls another logged accessor inside itself would fail here.
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.Linha)});
    }
    EXPECT_EQ(d.DataHoraSB(), QDateTime(QDate(2013, 12, 30), QTime(11, 12)));
    // The day of movement carries no time of day: it is midnight, although the clock stood at
    // 10:20:30 when the state was created.
    EXPECT_EQ(d.DataMovimento(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));

    // Money is rounded to 2 decimals, an exact half to the even neighbour.
    for (const auto& [linha, subtotal, texto] : {std::tuple{"1|0|10,125||", 10.12, "10,12"},
                                                 std::tuple{"1|0|10,135||", 10.14, "10,14"}}) {
        // Puts a coupon with the wanted total straight into the driver, without a sale. 10,125
        // lies halfway between 10,12 and 10,13 and goes to 10,12; 10,135 goes to 10,14. Rounding
        // halves up would give 10,13 in the first case.
        d.Cupom()->LoadFromINI(TIniFile::DoTexto(QStringLiteral("[Cupom_Comprovantes_Nao_Fiscais]\r\n00=") +
                                                 QLatin1String(linha)));
        log.clear();
        EXPECT_DOUBLE_EQ(d.Subtotal(), subtotal);
        EXPECT_EQ(log, QStringList{QStringLiteral("GetSubTotal: ") + QLatin1String(texto)});
    }
}

TEST_F(ImpressoraVirtual, ProgramacaoDasTabelas)
{
    CriaEstado();
    Ecf.Ativar();
    TZIVoECFVirtualClass& d = Driver();

    // The driver takes a modifiable buffer, because it writes the name it really stored back into
    // it.
    QByteArray cheque("CHEQUE");
    d.ProgramaFormaPagamento(cheque, true, QString());
    // The default table ends at 01, DINHEIRO, so the first form added gets 02.
    EXPECT_EQ(d.AchaFPGDescricao(QStringLiteral("CHEQUE"), true, false, false)->Indice(), QStringLiteral("02"));
    QByteArray cartao("  PAGAMENTO COM CARTAO DE CREDITO ");
    d.ProgramaFormaPagamento(cartao, false, QString());
    EXPECT_EQ(cartao, QByteArray("PAGAMENTO COM CARTAO"));  // trimmed and cut to 20, given back
    QByteArray repetido(" pagamento com cartao ");
    d.ProgramaFormaPagamento(repetido, true, QString());
    // The buffer is trimmed even when nothing is added, but keeps the caller's lower case. The
    // search ignores case and finds the form added just before, so the table stays at four forms
    // and the count of saves at two.
    EXPECT_EQ(repetido, QByteArray("pagamento com cartao"));
    EXPECT_EQ(d.FormasPagamento()->Count(), 4);
    EXPECT_EQ(Gravacoes, 2);

    // The type is accepted in lower case and stored as T. A rate is the same only if value and
    // type both match: 18 of type S is a new entry, so 07 and 08 both hold 18.
    d.ProgramaAliquota(18, u't', QString());
    d.ProgramaAliquota(18, u'T', QString());  // already there
    d.ProgramaAliquota(18, u'S', QString());
    EXPECT_EQ(d.AchaICMSIndice(QStringLiteral("07"))->Tipo(), u'T');
    EXPECT_EQ(d.AchaICMSIndice(QStringLiteral("08"))->Tipo(), u'S');

    QString vendas = QStringLiteral("VENDAS À VISTA");  // through the component, in the printer's code page
    Ecf.ProgramaRelatoriosGerenciais(vendas, QString());
    // The caller's text comes back as the printer stored it, with the accent removed.
    EXPECT_EQ(vendas, QStringLiteral("VENDAS A VISTA"));
    QByteArray abertura("ABERTURA");
    d.ProgramaComprovanteNaoFiscal(abertura, QString(), QString());
    QByteArray fundo("FUNDO");
    d.ProgramaComprovanteNaoFiscal(fundo, QStringLiteral("+"), QString());
    // Two payment forms, two rates, one report and two receipts. The repeated form and the
    // repeated rate saved nothing.
    EXPECT_EQ(Gravacoes, 7);

    // The tables come back from the file.
    Ecf.Desativar();
    // Activating again makes the driver load the file, so the checks below do not just see what
    // the programming left in memory.
    Ecf.Ativar();
    EXPECT_EQ(d.AchaRGIndice(QStringLiteral("02"))->Descricao(), QStringLiteral("VENDAS A VISTA"));
    // ABERTURA took 03 and FUNDO, programmed with the plus sign, took 04. Only the first of them
    // allows a linked receipt, and that difference has to survive the file.
    EXPECT_TRUE(d.AchaCNFIndice(QStringLiteral("03"))->PermiteVinculado());
    EXPECT_FALSE(d.AchaCNFIndice(QStringLiteral("04"))->PermiteVinculado());
    EXPECT_EQ(d.AchaFPGIndice(QStringLiteral("03"))->Descricao(), QStringLiteral("PAGAMENTO COM CARTAO"));
    // The six default rates and the two added above.
    EXPECT_EQ(d.Aliquotas()->Count(), 8);

    // A write that fails puts back the state of the file.
    Virtual.SetQuandoGravarArqINI([](QStringList&, bool&) { throw EZIVoECFErro(QStringLiteral("Disco cheio")); });
    // The new rate was already on its way into the table when the save failed. Reading the file
    // back keeps memory and disk equal, hence still eight rates.
    EXPECT_EQ(MensagemErro([&] { d.ProgramaAliquota(7, u'T', QString()); }), QStringLiteral("Disco cheio"));
    EXPECT_EQ(d.Aliquotas()->Count(), 8);
    // The failing handler is still installed, so getting the message about the type instead of
    // "Disco cheio" shows that the type is checked before any write is tried.
    EXPECT_EQ(MensagemErro([&] { d.ProgramaAliquota(7, u'X', QString()); }),
              QStringLiteral("Valores válidos para TZIVoECFAliquota.Tipo: \"T\" - ICMS ou \"S\" - ISS"));
    EXPECT_EQ(d.Aliquotas()->Count(), 8);
}

TEST_F(ImpressoraVirtual, IdentificacoesHorarioDeVeraoETags)
{
    CriaEstado();
    Ecf.Ativar();
    TZIVoECFVirtualClass& d = Driver();
    struct Caso {
        const char *Nome, *MD5, *PAF;
    };
    // Name and MD5 are joined by a bar only when both are given; one alone stands without the bar.
    // The last case leaves "PDV 1.0" in the driver, which the file is expected to hold further
    // down.
    for (const Caso c : {Caso{"", "abc", "abc"}, Caso{"PDV 1.0", "abc", "PDV 1.0|abc"}, Caso{"PDV 1.0", "", "PDV 1.0"}}) {
        d.IdentificaPAF(QString::fromLatin1(c.Nome), QString::fromLatin1(c.MD5));
        EXPECT_EQ(d.PAF(), QString::fromLatin1(c.PAF));
    }
    Ecf.IdentificaOperador(QStringLiteral("João"));
    EXPECT_EQ(Gravacoes, 0);  // saved with the next write

    // This change saves at once and writes the whole state, so the operator and the program
    // identification set above reach the file with it.
    d.MudaHorarioVerao();
    EXPECT_TRUE(d.HorarioVerao());
    EXPECT_EQ(Valor("Variaveis", "HorarioVerao"), QStringLiteral("1"));
    EXPECT_EQ(Valor("Variaveis", "Operador"), QStringLiteral("João"));
    EXPECT_EQ(Valor("Variaveis", "PAF"), QStringLiteral("PDV 1.0"));
    d.MudaHorarioVerao(true);  // already so
    EXPECT_EQ(Gravacoes, 1);
    Virtual.SetQuandoGravarArqINI([](QStringList&, bool&) { throw EZIVoECFErro(QStringLiteral("Disco cheio")); });
    EXPECT_EQ(MensagemErro([&] { d.MudaHorarioVerao(false); }), QStringLiteral("Disco cheio"));
    // The flag was turned off in memory before the write failed; the file still says 1, so it has
    // to be on again.
    EXPECT_TRUE(d.HorarioVerao());

    EXPECT_EQ(d.TraduzirTag("<e>"), QByteArray("<e>"));
    // The closing tag is derived from the opening one, and tags pass through untranslated: this
    // printer has no commands for them.
    EXPECT_EQ(d.TraduzirTagBloco("<ce>", "Obrigado"), QByteArray("<ce>Obrigado</ce>"));
}

// Handlers that set Tratado take the reading and the writing over: no file is read or made.
TEST_F(ImpressoraVirtual, EventosAssumemOArquivo)
{
    QStringList gravado;
    Virtual.SetQuandoLerArqINI([](QStringList& Linhas, bool& Tratado) {
        Linhas = QStringList{"[Variaveis]", "NumCupom=42", "GrandeTotal=1234.5", "", "[Aliquotas]",
                             "00=1|T18|18|T|0|"};
        Tratado = true;
    });
    Virtual.SetQuandoGravarArqINI([&](QStringList& Linhas, bool& Tratado) {
        gravado = Linhas;
        Tratado = true;
    });
    // Called directly, with no link and no activation: reading and writing the state need only the
    // virtual printer.
    Virtual.LeArqINI();
    EXPECT_EQ(Driver().NumCupom(), QStringLiteral("000042"));
    // The table holds just the one rate the handler gave; this direct reading did not add the
    // default ones.
    EXPECT_EQ(Driver().Aliquotas()->Count(), 1);
    Virtual.GravaArqINI();
    EXPECT_FALSE(QFile::exists(Arquivo));
    EXPECT_TRUE(gravado.contains(QStringLiteral("NumCupom=42")));
    // Given with a point and written with a comma: both marks are read, but only the comma is
    // written.
    EXPECT_TRUE(gravado.contains(QStringLiteral("GrandeTotal=1234,5")));
    EXPECT_TRUE(gravado.contains(QStringLiteral("00=1|T18|18|T|0|")));
}

// Numbers and dates of the file never depend on the machine's locale.
TEST_F(ImpressoraVirtual, ArquivoIndependeDoIdioma)
{
    // Removes the counting handler set in SetUp; with none installed the component writes the file
    // by itself.
    Virtual.SetQuandoGravarArqINI(nullptr);
    Virtual.SetNomeArqINI(Arquivo);
    // Mixes a decimal point, a decimal comma and an exponent, so that the reading is tested on
    // each of the three notations.
    TesteAmbiente::EscreveArquivo(Arquivo, Bytes({"[Variaveis]", "GrandeTotal=1234567.891", "VendaBruta=0,1",
                                                  "TotalDescontos=1E-7", "DiaMovimento=01/02/2024"}));
    Virtual.LeArqINI();
    // The item is put straight into the coupon with a rate made up for the test. Sequence 7
    // appears in the saved item as 6, the position counted from zero.
    const auto aliquota = std::make_unique<TZIVoECFAliquota>();
    aliquota->SetSequencia(7);
    aliquota->SetAliquota(12.5);
    Driver().Cupom()->VendeItem(QStringLiteral("1"), QStringLiteral("X"), 1.5, 1234.56, 0, *aliquota,
                                QStringLiteral("UN"), 0);

    // Holds the default locale of the moment. It is put back before the checks, since the default
    // is shared by the whole process and would follow into later tests.
    const QLocale antes;
    QByteArray ingles, alemao;
    // The two locales use the point and the comma in opposite roles, so a number formatted by the
    // default locale would differ between the two files.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Virtual.GravaArqINI();
    ingles = TesteAmbiente::LeArquivo(Arquivo);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Virtual.GravaArqINI();
    alemao = TesteAmbiente::LeArquivo(Arquivo);
    QLocale::setDefault(antes);

    EXPECT_EQ(ingles, alemao);
    // Equal files could still both be wrong, so the format itself is fixed here: decimal comma, no
    // thousands separator, an exponent for very small numbers and the day before the month.
    EXPECT_TRUE(ingles.contains("GrandeTotal=1234567,891\r\n"));
    EXPECT_TRUE(ingles.contains("VendaBruta=0,1\r\n"));
    EXPECT_TRUE(ingles.contains("TotalDescontos=1E-7\r\n"));
    EXPECT_TRUE(ingles.contains("DiaMovimento=01/02/2024\r\n"));
    EXPECT_TRUE(ingles.contains("000=1|1|X|1,5|1234,56|0|UN|0|6|\r\n"));
}

TEST_F(ImpressoraVirtual, ArquivoComNumeroInvalidoImpedeAAtivacao)
{
    CriaEstado();
    // Spoils a single field, the rate of I1, in a file that is otherwise good.
    TIniFile(Arquivo).WriteString(QStringLiteral("Aliquotas"), QStringLiteral("01"), QStringLiteral("2|I1|zero|T|0|"));
    EXPECT_THROW(Ecf.Ativar(), EConvertError);
    EXPECT_FALSE(Ecf.Ativo());
    EXPECT_FALSE(Driver().Ativo());
    // The file that could not be read must not be overwritten with defaults, or the totals in it
    // would be lost.
    EXPECT_EQ(Gravacoes, 0);
}

// ---- the link between the two components

TEST_F(ImpressoraVirtual, LigacaoPeloComponente)
{
    EXPECT_EQ(MensagemErro([&] { Ecf.SetModelo(ecfECFVirtual); }), QStringLiteral("ZIVoECF.ECFVirtual não foi atribuido"));
    QObject outro;
    try {
        Virtual.SetECF(&outro);
        ADD_FAILURE() << "aceitou outra classe";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ZIVoVirtual.ECF deve ser do tipo TZIVoECF"));
    }
    // A refused link leaves the printer unlinked, not half linked to the wrong object.
    EXPECT_EQ(Virtual.ECF(), nullptr);

    Liga();
    EXPECT_EQ(Ecf.ECFVirtual(), &Virtual);
    // The way back from a driver to its component, which exists only through the link just made.
    EXPECT_EQ(ObterComponenteECF(&Driver()), &Ecf);
    Ecf.SetPorta(QString());
    EXPECT_EQ(MensagemErro([&] { Ecf.Ativar(); }), QStringLiteral("Porta não definida"));
    Ecf.SetPorta(QStringLiteral("X"));
    Ecf.Ativar();

    // While active neither side changes the link.
    TZIVoECFVirtual outroVirtual;
    const QString ativo = QStringLiteral("Não é possível mudar ZIVoECF.ECFVirtual com o componente ativo");
    // Five ways to change the link, from either side. It is enough that one of the components
    // involved is active: the last two printers and components tried are inactive themselves, but
    // would take the link from Ecf.
    EXPECT_EQ(MensagemErro([&] { Ecf.SetECFVirtual(&outroVirtual); }), ativo);
    EXPECT_EQ(MensagemErro([&] { Ecf.SetECFVirtual(nullptr); }), ativo);
    EXPECT_EQ(MensagemErro([&] { outroVirtual.SetECF(&Ecf); }), ativo);
    EXPECT_EQ(MensagemErro([&] { Virtual.SetECF(nullptr); }), ativo);
    TZIVoECF outroEcf;
    EXPECT_EQ(MensagemErro([&] { outroEcf.SetECFVirtual(&Virtual); }), ativo);
    // Each refusal must come before either side is touched, so both ends are checked, also those
    // of the objects that asked.
    EXPECT_EQ(outroEcf.ECFVirtual(), nullptr);
    EXPECT_EQ(Ecf.ECFVirtual(), &Virtual);
    EXPECT_EQ(Virtual.ECF(), &Ecf);
    EXPECT_EQ(outroVirtual.ECF(), nullptr);

    // Inactive, the virtual printer moves to another component; the one it leaves cannot
    // keep its driver.
    Ecf.Desativar();
    // Taking the printer over sets the new link and undoes the old one. Ecf falls back to
    // ecfNenhum, because its model would otherwise point to a driver it no longer has.
    outroEcf.SetECFVirtual(&Virtual);
    EXPECT_EQ(Virtual.ECF(), &outroEcf);
    EXPECT_EQ(Ecf.ECFVirtual(), nullptr);
    EXPECT_EQ(Ecf.Modelo(), ecfNenhum);
    EXPECT_NE(Ecf.ECF(), &Driver());
    // The link alone does not choose the model; once it is chosen, the driver works with the new
    // component's device.
    outroEcf.SetModelo(ecfECFVirtual);
    EXPECT_EQ(Driver().Device(), outroEcf.Device());
    outroVirtual.SetECF(&outroEcf);
    // A component whose model is already the virtual printer changes driver at once when another
    // one is linked, with no new SetModelo. The printer replaced loses both its component and its
    // device.
    EXPECT_EQ(outroEcf.ECF(), outroVirtual.ECFVirtualClass());
    EXPECT_EQ(outroVirtual.ECFVirtualClass()->Device(), outroEcf.Device());
    EXPECT_EQ(Virtual.ECF(), nullptr);
    EXPECT_EQ(Driver().Device(), nullptr);
}

TEST_F(ImpressoraVirtual, DestruicaoDeUmLadoDesfazALigacao)
{
    {
        auto virtual_ = std::make_unique<TZIVoECFVirtual>();
        // A file of its own in the temporary folder, so that this activation does not touch the
        // fixture's state file.
        virtual_->SetNomeArqINI(TesteAmbiente::PastaTemporaria() + QStringLiteral("/destruicao.ini"));
        virtual_->SetECF(&Ecf);
        Ecf.SetModelo(ecfECFVirtual);
        Ecf.SetPorta(QStringLiteral("X"));
        Ecf.Ativar();
        // Destroyed while active: the component has to deactivate and let go of the driver first,
        // or it would keep a pointer to a destroyed object.
        virtual_.reset();
        EXPECT_FALSE(Ecf.Ativo());
        EXPECT_EQ(Ecf.Modelo(), ecfNenhum);
        EXPECT_EQ(Ecf.ECFVirtual(), nullptr);
        // ECF() still gives a usable object after the driver is gone, the one for no model.
        EXPECT_EQ(Ecf.ECF()->ModeloStr(), QStringLiteral("Não Definido"));
    }
    {
        // Linked to a component active with another printer: the link still goes.
        TRegistroGravador registro;
        auto virtual_ = std::make_unique<TZIVoECFVirtual>();
        virtual_->SetECF(&Ecf);
        Ecf.SetModelo(ecfTeste);
        Ecf.Ativar();
        virtual_.reset();
        EXPECT_EQ(Ecf.ECFVirtual(), nullptr);
        // The active driver is not the one destroyed, so the component only loses the link and
        // goes on working.
        EXPECT_TRUE(Ecf.Ativo());
        Ecf.Desativar();
    }
    {
        auto ecf = std::make_unique<TZIVoECF>();
        Virtual.SetECF(ecf.get());
        ecf->SetModelo(ecfECFVirtual);
        // The other direction: the printer outlives the component and must forget both it and its
        // device, which is destroyed with it.
        ecf.reset();
        EXPECT_EQ(Virtual.ECF(), nullptr);
        EXPECT_EQ(Driver().Device(), nullptr);
    }
}

}  // namespace
