// The files of one writer saved by the PAF-ECF component (the program-file list N with
// the auxiliary file, the V, W and Z files, the TITP table) and the J, F, G, L, M and T
// groups of the registers file.
#include "paf/ZIVoPAF.h"

#include "Caminhos.h"
#include "Formatacao.h"
#include "ImpressaoQt.h"
#include "PastaTeste.h"
#include "RelogioTeste.h"
#include "ZIVoAAC.h"

#include <QFileInfo>

namespace {
// Fills the writers owned by a TZIVoPAF, saves them into the test's folder and compares the files
// line by line, by type and length, or with a reference file. Digests are checked against the
// md5sum program, so the component's own calculation is not used to confirm itself. Saving empties
// the records of the writer, which is why a test sets the contents before each save and reads the
// results from the file. The clock of the tests stands at 15/03/2024 10:00 until a test moves it.
QString T(const char* Texto) { return QString::fromUtf8(Texto); }

class ZIVoPAFArquivosTest : public PastaTeste {
protected:
    TZIVoPAF PAF;
    QStringList Erros;

    void SetUp() override
    {
        PAF.SetPath(Pasta.path());
        // With signing off, the totals record is the last line of the N, V, W and Z files.
        PAF.SetAssinarArquivo(false);
        PAF.SetOnError([this](const QString& M) { Erros.append(M); });
    }

    // Type and length of each line, as awk reads the file.
    QString Linhas(const QString& Nome) const
    {
        // The carriage return is removed first, because awk splits only at the line feed and would
        // count it in the length.
        return QString::fromLatin1(Sh(QStringLiteral("tr -d '\\r' < '%1' | awk '{ print substr($0, 1, 2), length($0) }'").arg(Caminho(Nome))));
    }

    QStringList LinhasDe(const QString& Nome) const
    {
        QStringList r = QString::fromLatin1(Le(Caminho(Nome))).split(QStringLiteral("\r\n"));
        // The final line break leaves one empty piece after the split. Only that one is removed,
        // so an extra blank line in the file would still be noticed.
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }

    // md5sum of a file, upper case.
    QString Md5sum(const QString& Arquivo) const
    {
        // The first 32 characters are the digest; the file name after them is cut off.
        return QString::fromLatin1(Sh(QStringLiteral("md5sum '%1' | cut -c1-32").arg(Arquivo))).trimmed().toUpper();
    }

    static QString Falha(const std::function<void()>& Acao)
    {
        try {
            Acao();
        } catch (const Exception& e) {
            return e.Message();
        }
        return T("<nada>");
    }
};
}  // namespace

TEST_F(ZIVoPAFArquivosTest, ListaDeArquivosComDigestosCalculados)
{
    // A file of the program folder; the other two: a digest given in lower case and a
    // file that does not exist.
    const QString programa = PastaPrograma() + T("caixa.cfg");
    Grava(programa, "configuracao\r\n");
    TPAF_N& n = PAF.PAF_N();
    n.RegistroN1.CNPJ = T("11222333000181");
    n.RegistroN1.UF = T("SP");
    n.RegistroN1.IE = T("110042490114");
    n.RegistroN1.RAZAOSOCIAL = T("Padaria São João das Couves e Companhia Limitada ME");
    n.RegistroN2.NOME = T("Caixa");
    for (const char* nome : {"caixa.cfg", "C:\\Prog\\Caixa.exe", "b.dll"})
        n.RegistroN3.New().NOME_ARQUIVO = T(nome);
    // Index 2 is b.dll in the order of insertion. The digest is given in lower case and expected
    // in upper case.
    n.RegistroN3.Items(2).MD5 = T("d41d8cd98f00b204e9800998ecf8427e");

    EXPECT_TRUE(PAF.SaveToFile_N(T("N.txt")));
    // An N3 line has 2 characters of type, 50 of name and 32 of digest: 84. N1 has 2 + 14 + 14 +
    // 14 + 50 = 94.
    EXPECT_EQ(Linhas(T("N.txt")), T("N1 94\nN2 72\nN3 84\nN3 84\nN3 84\nN9 36\n"));
    const QStringList linhas = LinhasDe(T("N.txt"));
    // Sorted by the whole name in upper case: "C:\PROG\..." comes before "CAIXA.CFG".
    EXPECT_EQ(linhas.value(2), T("N3B.DLL") + QString(45, u' ') + T("D41D8CD98F00B204E9800998ECF8427E"));
    // Only the name after the last backslash is written, though the whole path decided the
    // position. A file that cannot be found gets 32 zeros and no message to OnError.
    EXPECT_EQ(linhas.value(3), T("N3CAIXA.EXE") + QString(41, u' ') + QString(32, u'0'));
    EXPECT_EQ(linhas.value(4), T("N3CAIXA.CFG") + QString(41, u' ') + Md5sum(programa));
    // The totals line repeats the CNPJ and the IE of N1, the latter padded to 14, and counts only
    // the three N3 records.
    EXPECT_EQ(linhas.value(5), T("N911222333000181110042490114  000003"));
    // The name begins at 2 + 14 + 14 + 14 = 44 and is cut at 50 characters, which drops the final
    // E of ME. Accents are removed and letters raised.
    EXPECT_EQ(linhas.value(0).mid(44), T("PADARIA SAO JOAO DAS COUVES E COMPANHIA LIMITADA M"));
    EXPECT_TRUE(Erros.isEmpty()) << Erros.join(u'\n').toStdString();
    EXPECT_EQ(n.RegistroN3.Count(), 0);
    EXPECT_EQ(n.RegistroN9.TOT_REG, 0);

    // Read back: N1, N2 and the list as written.
    n.LerDadosArquivo(Caminho(T("N.txt")));
    EXPECT_EQ(n.RegistroN1.CNPJ, T("11222333000181"));
    EXPECT_EQ(n.RegistroN1.IE, T("110042490114"));
    EXPECT_EQ(n.RegistroN1.RAZAOSOCIAL, T("PADARIA SAO JOAO DAS COUVES E COMPANHIA LIMITADA M"));
    EXPECT_EQ(n.RegistroN2.NOME, T("CAIXA"));
    ASSERT_EQ(n.RegistroN3.Count(), 3);
    // Index 2 now follows the sorted file, so it is a different entry from the index 2 filled in
    // above.
    EXPECT_EQ(n.RegistroN3.Items(2).NOME_ARQUIVO, T("CAIXA.CFG"));
    EXPECT_EQ(n.RegistroN3.Items(2).MD5, Md5sum(programa));

    const QString ausente = Caminho(T("nao-existe.txt"));
    // The existence of the file is checked before the lists are touched, so a failed read keeps
    // what was loaded.
    EXPECT_EQ(Falha([&] { n.LerDadosArquivo(ausente); }), T("Arquivo \"") + ausente + T("\" informado não existe."));
    EXPECT_EQ(n.RegistroN3.Count(), 3);  // nothing read, nothing cleared
}

TEST_F(ZIVoPAFArquivosTest, DonoDoEscritorNTemDeSerOComponente)
{
    QObject outro;
    EXPECT_EQ(Falha([&] { TPAF_N n(&outro); }), T("Dono de TPAF_N deve ser do tipo TZIVoPAF"));
    EXPECT_EQ(Falha([&] { TPAF_N n(nullptr); }), T("Dono de TPAF_N deve ser do tipo TZIVoPAF"));
    // A component that already has its own N writer accepts a second one.
    EXPECT_EQ(Falha([&] { TPAF_N n(&PAF); }), T("<nada>"));
}

TEST_F(ZIVoPAFArquivosTest, ListaDeArquivosComOArquivoAuxiliar)
{
    const QString biblioteca = PastaPrograma() + T("libpdv.so");
    Grava(biblioteca, "biblioteca");
    TZIVoAAC aac;
    aac.SetNomeArquivoAux(Caminho(T("paf.dat")));
    aac.OnGetChave = [](QByteArray& Chave) { Chave = "Chave#Teste"; };
    TZIVoECFIdentificacaoPAF& id = aac.IdentPAF();
    id.Empresa.SetCNPJ(T("98.765.432/0001-98"));
    id.Empresa.SetIE(T("ISENTO"));
    id.Empresa.SetIM(T("123"));
    id.Empresa.RazaoSocial = T("Software & Cia");
    id.NumeroLaudo = T("LAU0012024");
    id.Paf.Nome = T("PDV Loja");
    id.Paf.SetVersao(T("2.5"));
    id.OutrosArquivos.Add(T("Outro.dll"));
    // Outro.dll brings its digest; libpdv.so, added next without one, has it calculated from the
    // file in the program folder.
    id.OutrosArquivos[0].SetMD5(T("0123456789abcdef0123456789abcdef"));
    id.OutrosArquivos.Add(T("libpdv.so"));
    aac.SalvarArquivo();

    PAF.SetAAC(&aac);
    TPAF_N& n = PAF.PAF_N();
    n.RegistroN1.RAZAOSOCIAL = T("Loja da Esquina");  // filled: kept
    // Entries put in by hand do not survive: with an auxiliary file attached, the N3 list is
    // rebuilt from OutrosArquivos.
    n.RegistroN3.New().NOME_ARQUIVO = T("substituido.exe");
    // The backslash is taken as a folder separator, and the file is read back as lista/N.txt.
    PAF.SaveToFile_N(Caminho(T("lista\\N.txt")));

    const QStringList linhas = LinhasDe(T("lista/N.txt"));
    ASSERT_EQ(linhas.size(), 5);
    // CNPJ, IE and IM come from the auxiliary data, without the mask, while the name already
    // filled in is kept. The 15 letters and 35 blanks make up the 50 of the field.
    EXPECT_EQ(linhas[0], T("N198765432000198ISENTO        123           LOJA DA ESQUINA") + QString(35, u' '));
    EXPECT_EQ(linhas[1], T("N2LAU0012024PDV LOJA") + QString(42, u' ') + T("2.5       "));
    EXPECT_EQ(linhas[2], T("N3LIBPDV.SO") + QString(41, u' ') + Md5sum(biblioteca));
    EXPECT_EQ(linhas[3], T("N3OUTRO.DLL") + QString(41, u' ') + T("0123456789ABCDEF0123456789ABCDEF"));

    // The auxiliary file now lists the N3 files with their digests, computed ones included,
    // names the saved list and keeps its digest.
    ASSERT_EQ(id.OutrosArquivos.Count(), 2);
    // The list comes back in the sorted order of the N3 lines, libpdv.so first, but the names keep
    // their original case.
    EXPECT_EQ(id.OutrosArquivos[0].Nome(), T("libpdv.so"));
    EXPECT_EQ(id.OutrosArquivos[0].MD5(), Md5sum(biblioteca));
    EXPECT_EQ(id.OutrosArquivos[1].Nome(), T("Outro.dll"));
    EXPECT_EQ(id.ArquivoListaAutenticados.Nome(), T("N.txt"));
    // The digest is that of the finished file, so it can be registered only after the list has
    // been written.
    const QString digesto = Md5sum(Caminho(T("lista/N.txt")));
    EXPECT_EQ(id.ArquivoListaAutenticados.MD5(), digesto);
    // A second component reads the auxiliary file from disk with the same key, which proves that
    // the digest was saved and not just kept in memory.
    TZIVoAAC lido;
    lido.SetNomeArquivoAux(Caminho(T("paf.dat")));
    lido.OnGetChave = aac.OnGetChave;
    lido.AbrirArquivo();
    EXPECT_EQ(lido.IdentPAF().ArquivoListaAutenticados.MD5(), digesto);
}

TEST_F(ZIVoPAFArquivosTest, VendasIdentificadasComUmaDataEHora)
{
    TPAF_Z& z = PAF.PAF_Z();
    z.RegistroZ1.UF = z.RegistroZ2.UF = T("SP");
    z.RegistroZ1.CNPJ = T("11.222.333/0001-81");
    z.RegistroZ1.IE = z.RegistroZ2.IE = T("110042490114");
    z.RegistroZ2.CNPJ = T("98765432000198");
    // The invalid CNPJ has to come first, since its message is what moves the clock before the
    // other two lines are written.
    for (const char* documento : {"98.765.432/0001-10", "123.456.789-09", "11222333000181"}) {
        TRegistroZ4& z4 = z.RegistroZ4.New();
        z4.CPF_CNPJ = T(documento);
        z4.VL_TOTAL = Currency::FromString(T("10.5"));
        z4.DATA_INI = z4.DATA_FIM = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    }
    // The clock moves while the lines are written: they keep the instant of their start.
    PAF.SetOnError([this](const QString& M) {
        Erros.append(M);
        // Each message advances the clock by 90 seconds. If the time were read per line, a later
        // Z4 would end in 100130 instead of 100000.
        RelogioTeste().Avanca(90 * 1000);
    });
    PAF.SaveToFile_Z(T("Z.txt"));

    EXPECT_EQ(Linhas(T("Z.txt")), T("Z1 94\nZ2 94\nZ3 72\nZ4 60\nZ4 60\nZ4 60\nZ9 36\n"));
    const QStringList linhas = LinhasDe(T("Z.txt"));
    EXPECT_EQ(linhas[0].mid(2, 14), T("11222333000181"));
    // After the type come the document in 14 digits, 10.5 as 00000000001050 in cents, the two
    // dates and the instant: 2 + 14 + 14 + 8 + 8 + 14 = 60. The invalid document is written all
    // the same.
    EXPECT_EQ(linhas[3], T("Z49876543200011000000000001050202403012024030120240315100000"));
    // A CPF has 11 digits and is filled with three zeros on the left.
    EXPECT_EQ(linhas[4].mid(2, 14), T("00012345678909"));
    EXPECT_TRUE(linhas[5].endsWith(T("20240315100000")));
    // The totals of Z carry the CNPJ of Z2, whereas the totals of N carry that of N1.
    EXPECT_EQ(linhas[6], T("Z998765432000198110042490114  000003"));
    EXPECT_EQ(Erros, QStringList{T("(Z4) Totalização de vendas a CPF/CNPJ: O CNPJ \"98.765.432/0001-10\" digitado é inválido!")});
    EXPECT_EQ(z.RegistroZ4.Count(), 0);
}

TEST_F(ZIVoPAFArquivosTest, ChecagensDosArquivosVWZ)
{
    // The user's and the developer's CNPJ "123" and IE "1" go to OnError in the order of the
    // lines, with the letter's own record types.
    auto preenche = [](TRegistroX1& Usuario, TRegistroX1& Desenvolvedora) {
        for (TRegistroX1* r : {&Usuario, &Desenvolvedora}) {
            r->UF = T("SP");
            r->CNPJ = T("123");
            r->IE = T("1");
        }
    };
    preenche(PAF.PAF_V().RegistroV1, PAF.PAF_V().RegistroV2);
    preenche(PAF.PAF_W().RegistroW1, PAF.PAF_W().RegistroW2);
    preenche(PAF.PAF_Z().RegistroZ1, PAF.PAF_Z().RegistroZ2);
    PAF.PAF_V().RegistroV4.New().MARCAECF = T("MARCA");
    PAF.SaveToFile_V(T("V.txt"));
    PAF.SaveToFile_W(T("W.txt"));
    PAF.SaveToFile_Z(T("Z.txt"));

    QStringList esperados;
    for (const char* letra : {"V", "W", "Z"})
        for (const auto& [numero, titulo] : {std::pair{"1", "IDENTIFICAÇÃO DO USUÁRIO DO PAF-ECF"},
                                             std::pair{"2", "IDENTIFICAÇÃO DA EMPRESA DESENVOLVEDORA DO PAF-ECF"},
                                             std::pair{"9", "TOTALIZAÇÃO"}}) {
            const QString prefixo = T("(") + T(letra) + T(numero) + T(") ") + T(titulo);
            esperados << prefixo + T(": O CNPJ \"123\" digitado é inválido!")
                      << prefixo + T(": A Inscrição Estadual \"1\" digitada é inválida!");
        }
    EXPECT_EQ(Erros, esperados);
    EXPECT_EQ(Linhas(T("V.txt")), T("V1 94\nV2 94\nV3 72\nV4 63\nV9 36\n"));
    // Fields left empty are filled with zeros, and MARCA is pushed to the right by zeros as well.
    EXPECT_EQ(LinhasDe(T("V.txt")).value(3), T("V4") + QString(20, u'0') + T("0000000000000000MARCA") + QString(20, u'0'));
    EXPECT_EQ(Linhas(T("W.txt")), T("W1 94\nW2 94\nW3 72\nW9 36\n"));
}

TEST_F(ZIVoPAFArquivosTest, TabelaDeIndicesTecnicos)
{
    TPAF_TITP& t = PAF.PAF_TITP();
    // Goods and their inputs share this base, so one helper fills both levels.
    auto item = [](TTITP_Base& I, double Quantidade, const char* Codigo, const char* Ean, const char* Descricao,
                   const char* Unidade, const char* CST, double Aliquota, double VlrUnitario) {
        I.Quantidade = Quantidade;
        I.Codigo = T(Codigo);
        I.Ean = T(Ean);
        I.Descricao = T(Descricao);
        I.Unidade = T(Unidade);
        I.CST = T(CST);
        I.Aliquota = Aliquota;
        I.VlrUnitario = VlrUnitario;
    };
    auto preenche = [&] {
        t.Titulo = T("Tabela de Índices Técnicos");
        TTITP_Mercadoria& pao = t.Mercadorias.New();
        item(pao, 1.5, "100", "7891234567895", "Pão de queijo", "KG", "000", 18, 25.9);
        item(pao.Insumos.New(), 0.75, "200", "", "Polvilho", "KG", "040", 0, 4.5);
        item(pao.Insumos.New(), 0.25, "300", "", "Queijo minas", "KG", "060", 7, 32.1);
        item(t.Mercadorias.New(), 10, "4000000001", "", "Bolo", "UN", "000", 12.5, 1234.5);
    };
    preenche();
    EXPECT_TRUE(PAF.SaveToFile_TITP(T("TITP.txt")));
    // The comparison is byte for byte, so spacing, encoding and line ends count. The inputs belong
    // to the first of the goods and the second has none.
    EXPECT_EQ(Le(Caminho(T("TITP.txt"))), Le(T(PDV_DADOS_FISCAIS "/paf/titp.txt")));
    EXPECT_EQ(t.Mercadorias.Count(), 0);
    EXPECT_TRUE(t.Titulo.isEmpty());

    // A date before the zero date stands for now; no title, no goods: the rule and the footer.
    t.DataHora = QDateTime(DataZero.addDays(-1), QTime(0, 0));
    // A title of blanks counts as no title. The footer is as wide as the rule: 38 characters of
    // date text, 52 blanks and 26 of count text make 116.
    t.Titulo = T("   ");
    PAF.SaveToFile_TITP(T("TITP.txt"));
    EXPECT_EQ(LinhasDe(T("TITP.txt")),
              (QStringList{QString(116, u'-'), T("Arquivo gerado em: 15/03/2024 as 10:00") + QString(52, u' ') +
                                                    T("0 mercadoria(s) listada(s)")}));
}

TEST_F(ZIVoPAFArquivosTest, GruposNoArquivoDeRegistros)
{
    PAF.PAF_U().RegistroU1.CNPJ = T("11222333000181");
    // F4 is added before F2, yet the file has F2 first: the order of the lines does not depend on
    // the order of filling.
    PAF.PAF_F().RegistroF4.New();
    PAF.PAF_F().RegistroF2.New();
    PAF.PAF_G().RegistroG2.New();
    PAF.PAF_L().RegistroL2.New();
    PAF.PAF_M().RegistroM2.New();
    PAF.PAF_T().RegistroT2.New();
    PAF.PAF_T().RegistroT1.CNPJ = T("11222333000181");
    for (const char* nota : {"1", "2"}) {
        TRegistroJ1& j1 = PAF.PAF_J().RegistroJ1.New();
        j1.NUMERO_NOTA = T(nota);
        j1.RegistroJ2.New().NUMERO_NOTA = j1.NUMERO_NOTA;
    }
    // Discarded by the registers file.
    PAF.PAF_V().RegistroV4.New();
    PAF.PAF_Z().RegistroZ4.New();
    PAF.PAF_Z().RegistroZ1.CNPJ = T("1");

    // No dates are set, so the date fields take no room.
    PAF.SaveToFile_RegistrosPAF(T("registros.txt"));
    // The groups come out as U, F, T, M, L, G and J. V and Z were filled too but have no line
    // here.
    EXPECT_EQ(Linhas(T("registros.txt")),
              T("U1 94\nF2 140\nF4 8\nT2 139\nM2 362\nL2 364\nG2 466\nJ1 200\nJ1 200\nJ2 249\nJ2 249\n"));
    const QStringList linhas = LinhasDe(T("registros.txt"));
    QStringList notas;  // the J2 lines after all J1 lines, both in list order
    for (int i = 7; i < 11; ++i)
        notas.append(linhas[i].mid(i < 9 ? 141 : 190, 10));  // NUMERO_NOTA
    EXPECT_EQ(notas.join(u' '), T("0000000001 0000000002 0000000001 0000000002"));
    // Counts cannot be negative, so a sum of zero means that each list is empty, including V and
    // Z, which were not written.
    EXPECT_EQ(PAF.PAF_J().RegistroJ1.Count() + PAF.PAF_F().RegistroF2.Count() + PAF.PAF_F().RegistroF4.Count() +
                  PAF.PAF_G().RegistroG2.Count() + PAF.PAF_L().RegistroL2.Count() + PAF.PAF_M().RegistroM2.Count() +
                  PAF.PAF_T().RegistroT2.Count() + PAF.PAF_V().RegistroV4.Count() + PAF.PAF_Z().RegistroZ4.Count(),
              0);
    // The header records are cleared along with the lists.
    EXPECT_TRUE(PAF.PAF_Z().RegistroZ1.CNPJ.isEmpty());
    EXPECT_TRUE(PAF.PAF_T().RegistroT1.CNPJ.isEmpty());
    EXPECT_EQ(PAF.PAF_T().RegistroT9.TOT_REG, 0);
}

TEST_F(ZIVoPAFArquivosTest, PropriedadesChegamAosNovosEscritores)
{
    TZIVoPAF novo;
    // The writers are taken before the properties are set, so the setters have to pass their
    // values on to writers that already exist.
    const std::vector<TZIVoTXTClass*> escritores = {&novo.PAF_F(), &novo.PAF_G(), &novo.PAF_J(), &novo.PAF_L(),
                                                     &novo.PAF_M(), &novo.PAF_N(), &novo.PAF_T(), &novo.PAF_TITP(),
                                                     &novo.PAF_V(), &novo.PAF_W(), &novo.PAF_Z()};
    int recebidas = 0;
    novo.SetOnError([&](const QString&) { ++recebidas; });
    novo.SetLinesBuffer(500);
    novo.SetTrimString(true);
    for (TZIVoTXTClass* e : escritores) {
        EXPECT_EQ(e->LinhasBuffer(), 500);
        EXPECT_TRUE(e->TrimString());
        // A false condition sends one message to OnError, so the counter ends at the number of
        // writers only if each one received the handler.
        e->Check(false, T("x"));
    }
    EXPECT_EQ(recebidas, int(escritores.size()));
}
