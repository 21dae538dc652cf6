/*
 * Writes the service status request and reads its answer. The group suffix is appended to both
 * root names, so the two objects must be given the same one. The request is built from the
 * constructor's settings plus tpAmb and cUF, while the reader expects the answer in Leitor.Arquivo
 * before LerXml is called.
 */
#include "ConsStatServ.h"

#include "Relogio.h"

TConsStatServ::TConsStatServ(const QString& AVersao, const QString& ANameSpace, const QString& AtagGrupoMsg,
                             bool AGerarcUF)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg), FGerarcUF(AGerarcUF)
{
}

// The same Grupo text opens and closes the root, but the namespace and version go only into the
// opening. With suffix "CTe" the names are consStatServCTe and /consStatServCTe.
bool TConsStatServ::GerarXML()
{
    Gerador.ArquivoFormatoXML.clear();
    const QString Grupo = QStringLiteral("consStatServ") + FtagGrupoMsg;
    Gerador.wGrupo(Grupo + u' ' + FNameSpace + QStringLiteral(" versao=\"") + FVersao + u'"');
    Gerador.wCampo(tcStr, QStringLiteral("FP03"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                   QStringLiteral("Identificação do Ambiente"));
    // When the flag is off, the value in cUF is ignored and has no effect on the request.
    if (FGerarcUF)
        Gerador.wCampo(tcInt, QStringLiteral("FP04"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                       QStringLiteral("Código da UF consultada"));
    Gerador.wCampo(tcStr, QStringLiteral("FP05"), QStringLiteral("xServ"), 6, 6, 1, QStringLiteral("STATUS"),
                   QStringLiteral("Serviço solicitado"));
    Gerador.wGrupo(u'/' + Grupo);
    return Gerador.ListaDeAlertas.isEmpty();
}

QString TConsStatServ::ObterNomeArquivo() const
{
    // In Qt's format MM is the month and mm the minutes, so the case matters. The name is exact to
    // the second: two calls within one second give the same name.
    return Agora().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("-ped-sta.xml");
}

// An exception leaves the fields before the failing one updated and those after it unchanged, so
// the object should be used only after true.
bool TRetConsStatServ::LerXml()
{
    try {
        Leitor.Grupo = Leitor.Arquivo;
        const QString Grupo = QStringLiteral("retConsStatServ") + FtagGrupoMsg;
        if (Leitor.rExtrai(1, Grupo).isEmpty())
            return false;
        versao = Leitor.rAtributo(QStringLiteral("versao"), Grupo);
        bool Ok = false;
        tpAmb = StrToTpAmb(Ok, Leitor.rCampo(tcStr, QStringLiteral("tpAmb")).AsString());
        verAplic = Leitor.rCampo(tcStr, QStringLiteral("verAplic")).AsString();
        cStat = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cStat")).AsInteger());
        xMotivo = Leitor.rCampo(tcStr, QStringLiteral("xMotivo")).AsString();
        cUF = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("cUF")).AsInteger());
        dhRecbto = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).AsDateTime();
        TMed = static_cast<int>(Leitor.rCampo(tcInt, QStringLiteral("tMed")).AsInteger());
        dhRetorno = Leitor.rCampo(tcDatHor, QStringLiteral("dhRetorno")).AsDateTime();
        xObs = Leitor.rCampo(tcStr, QStringLiteral("xObs")).AsString();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
