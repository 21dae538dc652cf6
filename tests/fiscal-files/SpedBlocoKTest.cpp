// Block K of the SPED Fiscal file: production and stock control, with the checks that
// stop the file.
#include "SpedTeste.h"

#include <QFile>
#include <QRegularExpression>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace SpedBlocoKTestCasos {

namespace {

// Fills block K for a month, writes it and checks either the lines and fields produced or the
// exception that stops the writing. Mes sets the period, the version and a K001 with data;
// Periodo100 then copies that period into a K100, and the other records hang from the last parent
// added. Falha writes only the block and answers the message, while Salva saves the whole file and
// has it sliced. A successful save empties the block, so Mes and Periodo100 have to run again
// before a second file.
QDateTime Dia(int A, int M, int D) { return QDateTime(QDate(A, M, D), QTime(0, 0)); }

class SpedBlocoK : public SpedTeste {
protected:
    SpedBlocoK() { Mes(2018, 3, vlVersao111); }

    TBloco_K& K() { return S.Bloco_K(); }
    QList<QJsonObject> Tipo(const QJsonArray& R, const char* REG) { return DoTipo(R, QLatin1String(REG)); }

    // A file of the month with the layout version given, and K001 with data.
    void Mes(int A, int M, TZIVoCodVer Versao)
    {
        // Periodo assigns the version of the year, so the one asked for goes in afterwards; the
        // 2017 case, for example, wants a later version than its year gives.
        Periodo(QDate(A, M, 1), QDate(A, M, 1).addMonths(1).addDays(-1));
        S.Bloco_0().Registro0000().COD_VER = Versao;
        // Without this the block is written as having no data, with only K001 and K990.
        K().RegistroK001New().IND_MOV = imComDados;
    }

    // A K100 of the whole month of the file.
    TRegistroK100& Periodo100()
    {
        TRegistroK100& r = K().RegistroK100New();
        // The dates are copied at this moment, so the file's period must already be set. The
        // reference returned lets a case move one end of the period out of place.
        r.DT_INI = S.DT_INI();
        r.DT_FIN = S.DT_FIN();
        return r;
    }

    // The message of the exception that writing block K raises; "" when none.
    QString Falha()
    {
        try {
            // One call writes the whole tree under K001, so it reaches the check of a record at
            // any depth without touching the disk.
            K().WriteRegistroK001();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    QStringList LinhasK() const { return Linhas().filter(QRegularExpression(QStringLiteral("^\\|K"))); }
};

TEST_F(SpedBlocoK, EstoqueNoFimDoPeriodoOuArquivoDescartado)
{
    Periodo100();
    // The stock date must be exactly DT_FIN of the K100, here 31 March. K990 then counts K001,
    // K100, K200 and itself: 4.
    K().RegistroK200New().DT_EST = Dia(2018, 3, 31);
    const QJsonArray r = Salva();
    EXPECT_EQ(LinhasK(), QStringList({"|K001|0|", "|K100|01032018|31032018|", "|K200|31032018||0,000|0||",
                                      "|K990|4|"}));
    EXPECT_TRUE(Entradas9900(r).contains(QStringLiteral("K200=1")));

    Mes(2018, 3, vlVersao111);
    Periodo100();
    // One day short of DT_FIN, still inside the period, is already refused.
    K().RegistroK200New().DT_EST = Dia(2018, 3, 30);
    try {
        S.SaveFileTXT();
        FAIL() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A data do estoque deve ser igual à data final do período de apuração – "
                                              "campo DT_FIN do Registro K100"));
    }
    // The first save of this test wrote a file with the same name, so its absence shows that a
    // failed save leaves neither the new file nor the earlier one.
    EXPECT_FALSE(QFile::exists(Arquivo()));
}

TEST_F(SpedBlocoK, VerificacoesQueParamOArquivo)
{
    const QString periodoK100 = QStringLiteral(
        "A data deve estar compreendida no período informado nos campos DT_INI e DT_FIN do Registro K100");
    // The first broken rule ends the writing, so each case has to satisfy the checks that come
    // before the one it is about. A null date counts as outside the K100 period: it fails as
    // DT_INI of K100 and as the date of K300. K280 works the other way round and refuses 1 March,
    // since its date must be earlier than DT_INI.
    const struct {
        const char* Caso;
        std::function<void()> Monta;
        QString Mensagem;  // "" when the record is written
    } casos[] = {
        {"K100 termina depois do arquivo",
         [this] { Periodo100().DT_FIN = Dia(2018, 4, 1); },
         QStringLiteral("A data final está fora do periodo do EFD!")},
        {"K100 começa antes do arquivo",
         [this] { Periodo100().DT_INI = QDateTime(); },
         QStringLiteral("A data inicial está fora do periodo do EFD!")},
        {"K200 de terceiros sem participante",
         [this] {
             // A participant made of blanks counts as not filled in. DT_EST is the end of the
             // month, so the date rule of K200 is met.
             Periodo100();
             TRegistroK200& r = K().RegistroK200New();
             r.DT_EST = Dia(2018, 3, 31);
             r.IND_EST = estPropTerceirosInformante;
             r.COD_PART = QStringLiteral("  ");
         },
         QStringLiteral("O campo COD_PART será obrigatório conforme informação do campo IND_EST")},
        {"K210 com ordem e sem início",
         [this] {
             Periodo100();
             K().RegistroK210New().COD_DOC_OS = QStringLiteral("OS1");
         },
         QStringLiteral("O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OS ou DT_FIN_OS")},
        {"K210 com datas e sem ordem",
         [this] {
             // Both dates are in order and inside the K100, which leaves the empty order code as
             // the only fault.
             Periodo100();
             TRegistroK210& r = K().RegistroK210New();
             r.DT_INI_OS = Dia(2018, 3, 2);
             r.DT_FIN_OS = Dia(2018, 3, 3);
         },
         QStringLiteral("O campo COD_DOC_OS será obrigatório conforme informação do campo DT_INI_OS ou DT_FIN_OS")},
        {"K210 em aberto",
         [this] {
             // An order with a start and no end is still open and is accepted; the end date is not
             // required.
             Periodo100();
             TRegistroK210& r = K().RegistroK210New();
             r.COD_DOC_OS = QStringLiteral("OS1");
             r.DT_INI_OS = Dia(2018, 3, 2);
         },
         QString()},
        {"K210 termina antes de começar",
         [this] {
             // 5 and 4 March both lie in the K100, so only their order can raise the exception.
             Periodo100();
             TRegistroK210& r = K().RegistroK210New();
             r.COD_DOC_OS = QStringLiteral("OS1");
             r.DT_INI_OS = Dia(2018, 3, 5);
             r.DT_FIN_OS = Dia(2018, 3, 4);
         },
         QStringLiteral("O campo DT_INI_OS não pode ser maior do que o campo DT_FIN_OS")},
        {"K210 fora do K100",
         [this] {
             // 28 February is one day before the K100 begins. The order has no end date, so
             // nothing else is compared.
             Periodo100();
             TRegistroK210& r = K().RegistroK210New();
             r.COD_DOC_OS = QStringLiteral("OS1");
             r.DT_INI_OS = Dia(2018, 2, 28);
         },
         QStringLiteral("A data inicial deve estar compreendida no período informado nos campos DT_INI e DT_FIN do "
                        "Registro K100")},
        {"K220 fora do K100",
         [this] { Periodo100(); K().RegistroK220New().DT_MOV = Dia(2018, 4, 1); }, periodoK100},
        {"K230 com ordem e sem início",
         [this] {
             Periodo100();
             K().RegistroK230New().COD_DOC_OP = QStringLiteral("OP");
         },
         QStringLiteral("O campo DT_INI_OS será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP")},
        {"K235 antes do início da produção",
         [this] {
             // The issue on 9 March falls inside the K100 but one day before the production starts
             // on the 10th: K235 is compared with its parent K230.
             Periodo100();
             TRegistroK230& op = K().RegistroK230New();
             op.COD_DOC_OP = QStringLiteral("OP");
             op.DT_INI_OP = Dia(2018, 3, 10);
             K().RegistroK235New().DT_SAIDA = Dia(2018, 3, 9);
         },
         QStringLiteral("A data de saída deve ser igual ou posterior ao início da produção, informado em DT_INI_OP "
                        "do Registro K230")},
        {"K260 saída depois do K100",
         [this] { Periodo100(); K().RegistroK260New().DT_SAIDA = Dia(2018, 4, 1); },
         QStringLiteral("A data de saída deve ser menor ou igual a DT_FIN do Registro K100")},
        {"K280 no período",
         [this] { Periodo100(); K().RegistroK280New().DT_EST = Dia(2018, 3, 1); },
         QStringLiteral("A data do estoque que está sendo corrigido deve ser anterior à data informada no campo DT_INI "
                        "do Registro K100")},
        {"K290 com datas e sem ordem",
         [this] { Periodo100(); K().RegistroK290New().DT_FIN_OP = Dia(2018, 3, 3); },
         QStringLiteral("O campo DT_INI_OP será obrigatório conforme informação do campo COD_DOC_OP ou DT_FIN_OP")},
        {"K291 sem quantidade",
         [this] {
             // An empty K290 passes its own checks. The quantity of K291 is left at zero, and zero
             // is refused just like a negative one.
             Periodo100();
             K().RegistroK290New();
             K().RegistroK291New();
         },
         QStringLiteral("Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do "
                        "Registro K291")},
        {"K300 sem data", [this] { Periodo100(); K().RegistroK300New(); }, periodoK100},
        {"K302 negativo",
         [this] {
             // The last day of the K100 is accepted for DT_PROD and K301 passes with 1, so the
             // writing stops at K302. This case must stay last in the table, because the check
             // after the loop expects K301 as the last line in the buffer.
             Periodo100();
             K().RegistroK300New().DT_PROD = Dia(2018, 3, 31);
             K().RegistroK301New().QTD = 1;
             K().RegistroK302New().QTD = -1;
         },
         QStringLiteral("Não é admitida quantidade negativa, valor deve ser maior que zero, informado em QTD do "
                        "Registro K302")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        // A failed write leaves the records in place, and the faulty one would raise its exception
        // again in the next case.
        K().LimpaRegistros();
        K().RegistroK001New().IND_MOV = imComDados;
        c.Monta();
        EXPECT_EQ(Falha(), c.Mensagem);
    }
    // The lines before the failing record stay in the buffer.
    EXPECT_TRUE(K().Conteudo().last().startsWith(QStringLiteral("|K301|")));
}

TEST_F(SpedBlocoK, QuantidadesPelaVersao)
{
    // The number of K220 fields follows the year: 2017 and 2018 use the same version and give 4
    // and 5. The decimals of K230 follow the version, three up to vlVersao111 and six with
    // vlVersao112.
    const struct {
        int Ano;
        TZIVoCodVer Versao;
        const char* K230;
        int CamposK220;
    } casos[] = {
        {2017, vlVersao111, "1,500", 4},
        {2018, vlVersao111, "1,500", 5},
        {2019, vlVersao112, "1,500000", 5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Ano);
        Mes(c.Ano, 3, c.Versao);
        Periodo100();
        TRegistroK200& estoque = K().RegistroK200New();
        // The end of the period is required by the K200 check; without it the save would raise an
        // exception before the other records.
        estoque.DT_EST = S.DT_FIN();
        estoque.QTD = 1.5;
        K().RegistroK220New().DT_MOV = S.DT_INI();
        TRegistroK230& op = K().RegistroK230New();
        op.QTD_ENC = 1.5;
        TRegistroK270& correcao = K().RegistroK270New();
        // Only one side of the correction is filled. The other must come out blank and not as
        // 0,000.
        correcao.QTD_COR_NEG = 2;
        // A negative value is accepted in the positive field and keeps its sign.
        K().RegistroK275New().QTD_COR_POS = -1;
        // DT_EST stays null, which passes the rule that it must be earlier than DT_INI. K280 keeps
        // three decimals in each of the versions tested, so it does not depend on the flag used
        // for K270 and K275.
        K().RegistroK280New().QTD_COR_NEG = 0.25;
        const QJsonArray r = Salva();
        EXPECT_EQ(Tipo(r, "K200").value(0)["QTD"].toString(), QStringLiteral("1,500"));
        EXPECT_EQ(Tipo(r, "K230").value(0)["QTD_ENC"].toString(), QLatin1String(c.K230));
        EXPECT_EQ(Tipo(r, "K220").value(0).size() - 1, c.CamposK220);
        const bool seis = c.Versao == vlVersao112;
        const QJsonObject k270 = Tipo(r, "K270").value(0);
        EXPECT_EQ(k270["QTD_COR_POS"].toString(), QString());
        EXPECT_EQ(k270["QTD_COR_NEG"].toString(), seis ? QStringLiteral("2,000000") : QStringLiteral("2,000"));
        const QJsonObject k275 = Tipo(r, "K275").value(0);
        EXPECT_EQ(k275["QTD_COR_POS"].toString(), seis ? QStringLiteral("-1,000000") : QStringLiteral("-1,000"));
        EXPECT_EQ(k275["QTD_COR_NEG"].toString(), QString());
        const QJsonObject k280 = Tipo(r, "K280").value(0);
        EXPECT_EQ(k280["QTD_COR_POS"].toString(), QString());
        EXPECT_EQ(k280["QTD_COR_NEG"].toString(), QStringLiteral("0,250"));
    }
}

TEST_F(SpedBlocoK, SegundoArquivoSemOsRegistrosDoPrimeiro)
{
    Periodo100();
    TRegistroK210& r = K().RegistroK210New();
    r.COD_DOC_OS = QStringLiteral("OS1");
    r.DT_INI_OS = Dia(2018, 3, 2);
    r.DT_FIN_OS = Dia(2018, 3, 31);
    K().RegistroK215New().QTD_DES = 3;
    EXPECT_TRUE(Entradas9900(Salva()).contains(QStringLiteral("K210=1")));

    Mes(2018, 3, vlVersao111);
    Periodo100();
    const QStringList entradas = Entradas9900(Salva());
    // Looks at the whole K2 family, so a count left over from K210 or from its child K215 would
    // show up.
    EXPECT_TRUE(entradas.filter(QStringLiteral("K2")).isEmpty()) << entradas.join(u' ').toStdString();
    EXPECT_TRUE(entradas.contains(QStringLiteral("K100=1")));

    // Without data (the program's file): two lines.
    Periodo(QDate(2018, 3, 1), QDate(2018, 3, 31));
    // Mes is not called after the previous save, so K001 falls back to 1: saving resets the
    // movement indicator along with the records.
    Salva();
    EXPECT_EQ(LinhasK(), QStringList({"|K001|1|", "|K990|2|"}));
}

TEST_F(SpedBlocoK, FilhosSemPai)
{
    EXPECT_EQ(Mensagem([&] { K().RegistroK200New(); }),
              "O registro K200 deve ser filho do registro K100, e não existe nenhum K100 pai!");
    EXPECT_EQ(Mensagem([&] { K().RegistroK300New(); }),
              "O registro K300 deve ser filho do registro K100, e não existe nenhum K100 pai!");
    // K215 is two levels below the K100 that does not exist yet, so the search for the last K100
    // fails on an empty list. Once there is a K100, the error names the direct parent, K210.
    EXPECT_EQ(Mensagem([&] { K().RegistroK215New(); }), "índice");
    K().RegistroK100New();
    EXPECT_EQ(Mensagem([&] { K().RegistroK215New(); }),
              "O registro K215 deve ser filho do registro K210, e não existe nenhum K210 pai!");
    EXPECT_EQ(Mensagem([&] { K().RegistroK292New(); }),
              "O registro K292 deve ser filho do registro K290, e não existe nenhum K290 pai!");
    K().RegistroK290New();
    // K292 needs only its K290; a K291 beside it is not required.
    EXPECT_EQ(Mensagem([&] { K().RegistroK292New(); }), "nada");
}

}  // namespace

}  // namespace SpedBlocoKTestCasos
