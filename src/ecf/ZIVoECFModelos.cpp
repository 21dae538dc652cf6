/*
 * Holds the fixed creation settings of the printer models and a run-time registry of driver
 * factories, two separate tables that are both looked up by model. A driver is made by finding the
 * model's factory in the registry and calling it with the owner; a missing factory ends in an
 * exception instead of a null driver. Both tables are function-local statics, built on first use,
 * and the registry has no locking of its own. The mask filler at the end touches neither table and
 * works purely on its arguments.
 */
#include "ZIVoECFModelos.h"

#include "ZIVoECF.h"

#include <map>

const QList<TZIVoECFConfigModelo>& ConfigModelosECF()
{
    // Builds one row. Quantity decimals are fixed at 3 for the whole table, and price decimals are
    // 3 unless the row passes a tenth argument, as ecfNCR does with 2.
    auto m = [](TZIVoECFModelo Modelo, const char* Classe, const char* ModeloStr, const char* RFDID,
                TZIVoHandShake HandShake, bool HardFlow, int Baud, int Colunas, bool MFD, int DecimaisPreco = 3) {
        return TZIVoECFConfigModelo{Modelo,    QString::fromUtf8(Classe), QString::fromUtf8(ModeloStr),
                                    QString::fromUtf8(RFDID), HandShake, HardFlow, Baud, Colunas, MFD,
                                    DecimaisPreco, 3};
    };
    // Rows are found by Modelo, not by the file identifier: ecfSweda and ecfSwedaSTX both carry
    // "SW".
    static const QList<TZIVoECFConfigModelo> Tabela = {
        //  model          driver class         name             RFD   handshake  hw flow  baud   cols   MFD
        m(ecfNenhum, "TZIVoECFClass", "Não Definido", "", hsNenhum, false, 9600, 48, false),
        m(ecfNaoFiscal, "TZIVoECFNaoFiscal", "NaoFiscal", "", hsRTS_CTS, false, 9600, 48, false),
        m(ecfBematech, "TZIVoECFBematech", "Bematech", "BE", hsRTS_CTS, false, 9600, 48, false),
        m(ecfSweda, "TZIVoECFSweda", "Sweda", "SW", hsDTR_DSR, false, 9600, 40, false),
        m(ecfDaruma, "TZIVoECFDaruma", "Daruma", "DR", hsRTS_CTS, false, 9600, 48, false),
        m(ecfSchalter, "TZIVoECFSchalter", "Schalter", "SC", hsRTS_CTS, false, 9600, 48, false),
        m(ecfMecaf, "TZIVoECFMecaf", "Mecaf", "", hsRTS_CTS, false, 9600, 40, false),
        m(ecfYanco, "TZIVoECFYanco", "Yanco", "YA", hsRTS_CTS, true, 9600, 48, false),
        m(ecfDataRegis, "TZIVoECFDataRegis", "DataRegis", "DT", hsDTR_DSR, false, 9600, 40, false),
        m(ecfUrano, "TZIVoECFUrano", "Urano", "UR", hsRTS_CTS, false, 9600, 48, false),
        m(ecfICash, "TZIVoECFICash", "ICash", "IC", hsNenhum, false, 9600, 48, false),
        m(ecfQuattro, "TZIVoECFQuattro", "Quattro", "QT", hsDTR_DSR, false, 9600, 40, false),
        m(ecfFiscNET, "TZIVoECFFiscNET", "FiscNET", "", hsRTS_CTS, false, 115200, 57, true),
        m(ecfEpson, "TZIVoECFEpson", "Epson", "EP", hsDTR_DSR, false, 38400, -1, true),
        m(ecfNCR, "TZIVoECFNCR", "NCR 7167/7197", "", hsNenhum, false, 115200, 48, true, 2),
        m(ecfSwedaSTX, "TZIVoECFSwedaSTX", "SWEDA", "SW", hsDTR_DSR, false, 9600, 48, false),
        m(ecfEscECF, "TZIVoECFEscECF", "EscECF", "", hsDTR_DSR, false, 9600, 48, true),
    };
    return Tabela;
}

const TZIVoECFConfigModelo* ConfigModeloECF(TZIVoECFModelo Modelo)
{
    // The pointer returned refers to an element of the static table, so it stays valid after the
    // call and must not be deleted.
    for (const TZIVoECFConfigModelo& c : ConfigModelosECF())
        if (c.Modelo == Modelo)
            return &c;
    return nullptr;
}

namespace {
// Being created on first call, the map already exists when a driver library registers itself
// during static initialisation. The int key lets values outside the enumeration in.
std::map<int, TZIVoECFFabricaDriver>& Registro()
{
    static std::map<int, TZIVoECFFabricaDriver> r{
        {ecfNenhum, [](TZIVoECF* Dono) { return new TZIVoECFClass(Dono); }}};
    return r;
}
}  // namespace

void RegistraDriverECF(TZIVoECFModelo Modelo, TZIVoECFFabricaDriver Fabrica)
{
    // Registering again replaces the earlier factory. An empty one is erased and not stored, so an
    // entry in the map means a callable factory.
    if (Fabrica)
        Registro()[Modelo] = std::move(Fabrica);
    else
        Registro().erase(Modelo);
}

TZIVoECFFabricaDriver FabricaDriverECF(TZIVoECFModelo Modelo)
{
    // Uses find because operator[] would insert an empty entry for each unknown model asked about.
    const auto i = Registro().find(Modelo);
    return i == Registro().end() ? TZIVoECFFabricaDriver() : i->second;
}

bool DriverECFRegistrado(TZIVoECFModelo Modelo) { return bool(FabricaDriverECF(Modelo)); }

TZIVoECFClass* CriaDriverECF(TZIVoECFModelo Modelo, TZIVoECF* Dono)
{
    const TZIVoECFFabricaDriver f = FabricaDriverECF(Modelo);
    if (!f)
        throw EZIVoECFErro(QStringLiteral("Nenhum driver disponível para o modelo %1").arg(NomeEnum(Modelo)));
    return f(Dono);
}

QByteArray PreencherMascara(const QByteArray& Linha, const QByteArray& Mascara, char Letra, bool AlinharDireita,
                            const QByteArray& Valor)
{
    // Example with Letra 'v': Linha "R$ 0000", mask "   vvvv" and Valor "125" give "R$  125"
    // right-aligned and "R$ 125 " left-aligned. A Valor longer than the field is cut: "12345"
    // leaves "2345" or "1234".
    const qsizetype n = Mascara.size();
    QByteArray r(n, ' ');
    for (qsizetype i = 0; i < n && i < Linha.size(); ++i)
        r[i] = Linha[i];
    qsizetype usados = 0;
    auto proximo = [&]() -> char {
        if (usados >= Valor.size())
            return ' ';
        // Counting first makes the first right-aligned pick index size - 1, the last character,
        // and the first left-aligned pick index 0.
        ++usados;
        return AlinharDireita ? Valor[Valor.size() - usados] : Valor[usados - 1];
    };
    if (AlinharDireita) {
        // The scan must run from the right here, since proximo hands out Valor from its end.
        for (qsizetype i = n - 1; i >= 0; --i)
            if (Mascara[i] == Letra)
                r[i] = proximo();
    } else {
        for (qsizetype i = 0; i < n; ++i)
            if (Mascara[i] == Letra)
                r[i] = proximo();
    }
    return r;
}
