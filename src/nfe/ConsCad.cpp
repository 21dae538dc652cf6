/*
 * Writes the taxpayer registry query ConsCad and reads its answer. GerarXML puts the service, the
 * state and one taxpayer key into Gerador; LerXML takes the answer from Leitor, first the common
 * fields and then one InfCad item for each infCad group.
 */
#include "ConsCad.h"

#include "ProcNFe.h"

namespace {

// The trimmed text, zero-filled to Tamanho when not empty and shorter.
QString Preenchido(const QString& Texto, int Tamanho)
{
    // The || binds before the ?:, so empty or long enough text is returned as it is. For Tamanho
    // 11, "123456789" becomes "00123456789".
    const QString T = Texto.trimmed();
    return T.isEmpty() || T.size() >= Tamanho ? T : T.rightJustified(Tamanho, u'0');
}

int Inteiro(TLeitor& L, const char* Tag) { return static_cast<int>(L.rCampo(tcInt, QString::fromLatin1(Tag)).AsInteger()); }
QString Texto(TLeitor& L, const char* Tag) { return L.rCampo(tcStr, QString::fromLatin1(Tag)).AsString(); }
QDateTime Data(TLeitor& L, const char* Tag) { return L.rCampo(tcDat, QString::fromLatin1(Tag)).AsDateTime(); }

}  // namespace

bool TConsCad::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo(QStringLiteral("ConsCad ") + NAME_SPACE_NFE + QStringLiteral(" versao=\"") + Versao + u'"');
    Gerador.wGrupo(QStringLiteral("infCons"));
    Gerador.wCampo(tcStr, QStringLiteral("GP04"), QStringLiteral("xServ"), 8, 8, 1, QStringLiteral("CONS-CAD"),
                   QStringLiteral("Serviço Solicitado"));
    Gerador.wCampo(tcStr, QStringLiteral("GP05"), QStringLiteral("UF"), 2, 2, 1, UF,
                   QStringLiteral("Sigla da UF consultada"));
    // Only one key is sent, the first that is filled: IE, then CNPJ, then CPF.
    if (!IE.isEmpty())
        Gerador.wCampo(tcStr, QStringLiteral("GP06"), QStringLiteral("IE"), 2, 14, 1, IE,
                       QStringLiteral("Inscrição Estadual do contribuinte"));
    else if (!CNPJ.isEmpty())
        Gerador.wCampoCNPJCPF(QStringLiteral("GP07"), QStringLiteral("GP07"), CNPJ);
    else if (!CPF.isEmpty())
        Gerador.wCampoCNPJCPF(QStringLiteral("GP08"), QStringLiteral("GP08"), CPF);
    Gerador.wGrupo(QStringLiteral("/infCons"));
    Gerador.wGrupo(QStringLiteral("/ConsCad"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Returns false when the answer has no infCons group or when reading throws; fields read before an
// exception keep their new values.
bool TRetConsCad::LerXML()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        versao = Leitor.rAtributo(QStringLiteral("versao"));
        if (Leitor.rExtrai(1, QStringLiteral("infCons")).isEmpty())
            return false;
        // The common fields must be read before the loop below, which moves the reader into the
        // infCad groups, where tags such as CNPJ, UF and IE occur again.
        CNPJ = Preenchido(Texto(Leitor, "CNPJ"), 14);
        CPF = Preenchido(Texto(Leitor, "CPF"), 11);
        verAplic = Texto(Leitor, "verAplic");
        cStat = Inteiro(Leitor, "cStat");
        xMotivo = Texto(Leitor, "xMotivo");
        UF = Texto(Leitor, "UF");
        IE = Texto(Leitor, "IE");
        dhCons = Leitor.rCampo(tcDatHor, QStringLiteral("dhCons")).AsDateTime();
        cUF = Inteiro(Leitor, "cUF");
        InfCad.Clear();
        // Occurrences are counted from 1, and the first empty extraction ends the loop.
        for (int i = 1; !Leitor.rExtrai(2, QStringLiteral("infCad"), QString(), i).isEmpty(); ++i) {
            TInfCadCollectionItem& C = InfCad.New();
            CNPJ = Preenchido(Texto(Leitor, "CNPJ"), 14);
            CPF = Preenchido(Texto(Leitor, "CPF"), 11);
            C.CNPJ = CNPJ;
            C.CPF = CPF;
            C.IE = Texto(Leitor, "IE");
            C.UF = Texto(Leitor, "UF");
            C.cSit = Inteiro(Leitor, "cSit");
            C.indCredNFe = Inteiro(Leitor, "indCredNFe");
            C.indCredCTe = Inteiro(Leitor, "indCredCTe");
            C.xNome = Texto(Leitor, "xNome");
            C.xFant = Texto(Leitor, "xFant");
            C.xRegApur = Texto(Leitor, "xRegApur");
            C.CNAE = Inteiro(Leitor, "CNAE");
            C.dIniAtiv = Data(Leitor, "dIniAtiv");
            C.dUltSit = Data(Leitor, "dUltSit");
            C.dBaixa = Data(Leitor, "dBaixa");
            C.IEUnica = Texto(Leitor, "IEUnica");
            C.IEAtual = Texto(Leitor, "IEAtual");
            C.xLgr = Texto(Leitor, "xLgr");
            C.nro = Texto(Leitor, "nro");
            C.xCpl = Texto(Leitor, "xCpl");
            C.xBairro = Texto(Leitor, "xBairro");
            C.cMun = Inteiro(Leitor, "cMun");
            C.xMun = Texto(Leitor, "xMun");
            C.CEP = Inteiro(Leitor, "CEP");
        }
        // After a successful read the list has at least one item, blank if the answer listed no
        // taxpayer, so the first can be read without a check.
        if (InfCad.Count() == 0)
            InfCad.New();
        return true;
    } catch (const std::exception&) {
        // A malformed answer is reported through the result, not as an exception to the caller.
        return false;
    }
}
