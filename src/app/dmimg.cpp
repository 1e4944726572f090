/*
 * Keeps one shared image module: the first TDMImg constructed becomes the process-wide instance,
 * and instancia() makes one parented to the application object when none exists or the registered
 * one was destroyed. The five state pixmaps are drawn once, at construction, as coloured discs
 * with a white mark. The other icons come from the current application style each time they are
 * asked for.
 */
#include "app/dmimg.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace velm::app {

namespace {
// A QPointer, so deleting the registered module resets it to null and the next instancia() call
// builds a new one.
QPointer<TDMImg> g_instancia;

QPixmap desenhaEstado(int indice) {
    // Indexed by status code; desenhaEstado is only called here with 0 to 4, which matches the
    // array size.
    static const QColor cores[TDMImg::kImagensEstado] = {
        QColor(204, 0, 0),     // errors
        QColor(0, 153, 51),    // success
        QColor(0, 102, 204),   // being filled
        QColor(150, 150, 150), // no information
        QColor(230, 140, 0),   // warning / not produced here
    };
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(cores[indice].darker(130));
    p.setBrush(cores[indice]);
    // A 13-pixel disc spanning 1.5 to 14.5 stays inside the 16-pixel square, with room for the
    // antialiased border.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPen marca(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(marca);
    p.setBrush(Qt::NoBrush);
    switch (indice) {
    case 0: // a cross
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case 1: // a tick
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
        break;
    case 2: // an ellipsis
        for (double x : {5.0, 8.0, 11.0})
            p.drawPoint(QPointF(x, 8));
        break;
    case 3: // a dash
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    default: // an exclamation mark
        p.drawLine(QPointF(8, 4.5), QPointF(8, 8.5));
        p.drawPoint(QPointF(8, 11.5));
        break;
    }
    return pm;
}
} // namespace

TDMImg::TDMImg(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DMImg"));
    for (int i = 0; i < kImagensEstado; ++i)
        estados_[i] = desenhaEstado(i);
    if (!g_instancia) g_instancia = this;
}

TDMImg::~TDMImg() = default;

TDMImg& TDMImg::instancia() {
    if (!g_instancia) g_instancia = new TDMImg(qApp);
    return *g_instancia;
}

QPixmap TDMImg::imagemEstado(int indice) const {
    // Any code outside 0..4 gives a null pixmap, and so an empty icon through iconeEstado.
    if (indice < 0 || indice >= kImagensEstado) return {};
    return estados_[indice];
}

QIcon TDMImg::iconeEstado(int indice) const {
    return QIcon(imagemEstado(indice));
}

QIcon TDMImg::icone(Icone qual) const {
    QStyle* s = QApplication::style();
    switch (qual) {
    case Icone::Pasta:
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    case Icone::Pesquisa:
        return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case Icone::GerarSIM:
        return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    case Icone::Ajuda:
        return s->standardIcon(QStyle::SP_DialogHelpButton);
    case Icone::Sair:
        return s->standardIcon(QStyle::SP_DialogCloseButton);
    case Icone::Imprimir:
        return s->standardIcon(QStyle::SP_FileIcon);
    case Icone::Grupo:
        return s->standardIcon(QStyle::SP_DirIcon);
    }
    return {};
}

} // namespace velm::app
