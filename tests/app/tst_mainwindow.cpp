// The main window: its layout, the pet buttons' captions and the records they
// open, the menu states and their resets, the accelerators typed alone, the
// header pictures and the windows every button shows.
#include "RegistryProgram.h"
#include "support/TestMain.h"

#include "about/Acerca.h"
#include "album/Album.h"
#include "app/Main.h"
#include "app/MainPictures.h"
#include "bound/DBGrid.h"
#include "controls/Accelerators.h"
#include "controls/Colors.h"
#include "controls/FancyButton.h"
#include "controls/Fonts.h"
#include "health/FicVac.h"
#include "health/TabVeter.h"
#include "health/sanidad.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FlatStyle.h"
#include "platform/Help.h"
#include "records/FicPerro.h"
#include "records/TabMascotas.h"
#include "reminders/FicAvis.h"
#include "reminders/FicIni.h"

#include <QMouseEvent>
#include <QResource>
#include <QSignalSpy>
#include <QTest>

using pettest::pet;
using Program = apptest::RegistryProgram;

namespace {

using PetList = QList<QVariantMap>;

// The visibility check records a hidden button as a failure with its object name, where a click
// would silently do nothing; QVERIFY2 inside a helper returns only from the helper.
void press(TDsFancyButton* button)
{
    QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
    // The button answers a press only while the pointer is over it.
    const QPoint centre = button->rect().center();
    // A move with no buttons held, carrying both local and global positions, sent synchronously
    // before the click.
    QMouseEvent move(
        QEvent::MouseMove, centre, button->mapToGlobal(centre), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
    QTest::mouseClick(button, Qt::LeftButton, {}, centre);
}

// Header pictures are plain labels, clicked without the hover step that press needs.
void click(QWidget* picture)
{
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
}

void showMain()
{
    MenuGeneral->show();
    MenuGeneral->activateWindow();
    // Waiting for activation makes the key clicks that follow reach the menu window; tests call
    // showMain again after a modal window closes.
    QVERIFY(QTest::qWaitForWindowActive(MenuGeneral));
}

QList<TDsFancyButton*> rightColumn()
{
    // Pet and health buttons share the right column; shownSubButtons lists them in this order,
    // which petState and healthState follow.
    return { MenuGeneral->But_Mascota_1, MenuGeneral->But_Mascota_2, MenuGeneral->But_Todas_Mascotas,
        MenuGeneral->But_Registro, MenuGeneral->But_Vacunaciones, MenuGeneral->But_Veterinarios };
}

// Which right-column buttons are shown, by name.
QStringList shownSubButtons()
{
    QStringList names;
    for (TDsFancyButton* b : rightColumn()) {
        if (b->isVisible())
            names << b->objectName();
    }
    return names;
}

// Which of the three highlightable buttons are sky blue.
QStringList highlighted()
{
    QStringList names;
    for (TDsFancyButton* b :
        { MenuGeneral->But_Datos_Mascotas, MenuGeneral->But_Album, MenuGeneral->But_Control_Sanitario }) {
        // Sky blue counts as highlighted and money green as not. Any other colour is listed with a
        // "?" prefix, so it fails every comparison instead of passing as unhighlighted.
        if (b->color() == controls::clSkyBlue)
            names << b->objectName();
        else if (b->color() != controls::clMoneyGreen)
            names << QStringLiteral("?") + b->objectName();
    }
    return names;
}

// The shown right-column buttons expected in each menu state, in rightColumn order.
const QStringList petState { QStringLiteral("But_Mascota_1"), QStringLiteral("But_Mascota_2"),
    QStringLiteral("But_Todas_Mascotas") };
const QStringList healthState { QStringLiteral("But_Registro"), QStringLiteral("But_Vacunaciones"),
    QStringLiteral("But_Veterinarios") };

// What a pet button found when the pet window came up.
struct Opened {
    // The defaults describe a window that never showed: not shown, inactive table, no name, and
    // breeds left filtered.
    bool shown = false;
    engine::TableState state = engine::TableState::Inactive;
    QString name;
    bool speciesOpen = false;
    bool breedsOpen = false;
    bool breedsFiltered = true;
};

Opened openPetWindow(TDsFancyButton* button)
{
    Opened seen;
    // Reads the tables at the moment the pet window shows, then cancels the record so nothing is
    // stored and the window leaves.
    boundtest::whenShown(FichaPerro, [&seen] {
        seen.shown = true;
        seen.state = ModuloGeneral->TablaMascotas->state();
        seen.name = ModuloGeneral->TablaMascotasNOM_FAMI->asString();
        seen.speciesOpen = ModuloGeneral->TablaEspecies->active();
        seen.breedsOpen = ModuloGeneral->TablaRazas->active();
        seen.breedsFiltered = ModuloGeneral->TablaRazas->filtered();
        FichaPerro->cancelRecord();
    });
    press(button);
    return seen;
}

// Closes `window` once it shows and says whether it did.
struct CloseWhenShown {
    bool shown = false;
    explicit CloseWhenShown(QWidget* window, std::function<void()> look = {})
    {
        // look runs before close, so it sees the program's state while the window is still up.
        boundtest::whenShown(window, [this, window, look = std::move(look)] {
            shown = true;
            if (look)
                look();
            window->close();
        });
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and clears the help hook that headerPicturesActAndKeepTheMenu
    // installs, even if that test failed halfway.
    void cleanup() { platform::help::setHook({}); }

    void layoutOfHeaderStripsAndContent()
    {
        Program program;
        TMenuGeneral& w = *MenuGeneral;
        QCOMPARE(w.windowTitle(), QStringLiteral("Huellario  2.0"));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        // 742 by 390: the 49-high top strip, 336 of content, then the 5-high bottom strip (49 +
        // 336 + 5 = 390); the side strips leave 742 - 10 = 732 for Contenido.
        QCOMPARE(w.size(), QSize(742, 390));
        QCOMPARE(w.helpTopic(), 2);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::white));

        QCOMPARE(w.Panel1->text(), QStringLiteral("    Huellario "));
        QCOMPARE(w.Panel1->geometry(), QRect(0, 0, 742, 49));
        QVERIFY(w.Panel1->alignment() & Qt::AlignLeft);
        const QFont header = w.Panel1->font();
        // Named by the face installed for it, which spares Qt's search for a missing face.
        QCOMPARE(header.family(), controls::installedFace(QStringLiteral("Berling Antiqua")));
        // The installed face must resolve to the same family as the plain face name.
        QCOMPARE(QFontInfo(header).family(), QFontInfo(QFont(QStringLiteral("Berling Antiqua"))).family());
        QCOMPARE(header.pixelSize(), 27);
        QVERIFY(header.bold() && header.italic());
        QCOMPARE(w.Panel1->palette().color(QPalette::WindowText), QColor(Qt::white));
        // All four strips use the active highlight colour, and they paint it only because they
        // fill their background.
        const QColor titleBar = w.palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(w.Panel2->geometry(), QRect(0, 49, 5, 336));
        QCOMPARE(w.Panel3->geometry(), QRect(737, 49, 5, 336));
        QCOMPARE(w.Panel4->geometry(), QRect(0, 385, 742, 5));
        for (QWidget* panel : { static_cast<QWidget*>(w.Panel1), w.Panel2, w.Panel3, w.Panel4 }) {
            QVERIFY(panel->autoFillBackground());
            QCOMPARE(panel->palette().color(QPalette::Window), titleBar);
        }

        QCOMPARE(w.Contenido->geometry(), QRect(5, 49, 732, 336));
        QCOMPARE(w.Image1->geometry(), QRect(0, 0, 732, 336));
        // Bottom right of the content: 368 + 349 = 717 and 248 + 84 = 332, both inside 732 by 336.
        QCOMPARE(w.Image7->geometry(), QRect(368, 248, 349, 84));
        const QImage logo = w.Image7->pixmap().toImage();
        QCOMPARE(logo.size(), QSize(349, 84));
        QVERIFY(logo.hasAlphaChannel());
        // A transparent corner and no background fill let Image1 show around the logo.
        QCOMPARE(logo.pixelColor(0, 0).alpha(), 0);
        QVERIFY(!w.Image7->autoFillBackground());
        // The window shows the build's stored copy, and it is the logo the
        // code draws now, pixel for pixel: a stale copy fails here.
        const QResource stored(QStringLiteral(":/pictures/logo.raw"));
        QVERIFY(stored.isValid());
        const QImage drawn = app::pictures::drawLogo();
        QCOMPARE(app::pictures::fromRawPicture(stored.data(), stored.size()), drawn);
        QCOMPARE(logo.convertToFormat(drawn.format()), drawn);

        // Nothing on the window takes the focus, so letters alone are accelerators.
        for (QWidget* child : w.findChildren<QWidget*>())
            QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
    }

    void storedPictureRejectsDamage_data()
    {
        // Every row is a damaged copy of a valid encoding, and each must decode to a null image
        // instead of a picture read past its data.
        QTest::addColumn<QByteArray>("data");
        QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgba(10, 20, 30, 40));
        // A 3 by 2 picture encodes to a 16-byte header plus 3 * 2 * 4 = 24 pixel bytes, 40 in all;
        // the rows below cut it to 0, 16 and 39 bytes or grow it to 41.
        const QByteArray good = app::pictures::rawPicture(image);
        QByteArray badMagic = good;
        badMagic[0] = 'X';
        QByteArray huge = good;
        huge[9] = char(0x40); // width 16387
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.left(16);
        QTest::newRow("one byte short") << good.chopped(1);
        QTest::newRow("one byte long") << good + 'x';
        QTest::newRow("wrong magic") << badMagic;
        QTest::newRow("size beyond the data") << huge;
    }
    void storedPictureRejectsDamage()
    {
        QFETCH(QByteArray, data);
        // Decoded from a pointer and a length, as the stored resource is.
        QVERIFY(app::pictures::fromRawPicture(reinterpret_cast<const uchar*>(data.constData()), data.size())
                    .isNull());
    }

    void storedPictureKeepsEveryPixel()
    {
        QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.setPixel(x, y, qPremultiply(qRgba(x * 50, y * 80, 200 - x * 10, 40 + 50 * x)));
        const QByteArray raw = app::pictures::rawPicture(image);
        // 16 header bytes plus 5 * 3 pixels of 4 bytes each: 76.
        QCOMPARE(raw.size(), 16 + 5 * 3 * 4);
        QCOMPARE(app::pictures::fromRawPicture(reinterpret_cast<const uchar*>(raw.constData()), raw.size()),
            image);
    }

    void headerPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("hint");
        // Four 32-pixel pictures 8 pixels down the 49-high strip; the last ends at 704 + 32 = 736.
        QTest::newRow("help") << "Image5" << 580 << "Ayuda";
        QTest::newRow("about") << "Image3" << 624 << "Acerca de ...";
        QTest::newRow("minimise") << "Image4" << 664 << "Minimizar Programa";
        QTest::newRow("close") << "Image6" << 704 << "Cerrar Programa";
    }
    void headerPictures()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(QString, hint);
        Program program;
        // Searched only under Panel1, so a picture moved off the header strip fails here.
        auto* picture = MenuGeneral->Panel1->findChild<QLabel*>(name);
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), QRect(left, 8, 32, 32));
        QCOMPARE(picture->toolTip(), hint);
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(picture->pixmap().size(), QSize(32, 32));
        QVERIFY(picture->pixmap().toImage().hasAlphaChannel());
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("shown");
        const QColor green = controls::clMoneyGreen;
        const QColor blue = controls::clSkyBlue;
        // Two columns of 241 by 30 buttons at x 16 and x 288. Pet and health buttons overlap in
        // the right column (pets at 25, 73 and 121, health at 127, 178 and 229), and only one set
        // shows at a time.
        auto left = [](int top) { return QRect(16, top, 241, 30); };
        auto right = [](int top) { return QRect(288, top, 241, 30); };
        QTest::newRow("pets") << "But_Datos_Mascotas" << left(25) << "Datos de las &Mascotas"
                              << "Menú de acceso a los datos de las mascotas" << green << true;
        QTest::newRow("album") << "But_Album" << left(76) << "&Albúm de Fotografías"
                               << "Albúm de las fotos de tus mascotas" << green << true;
        QTest::newRow("health") << "But_Control_Sanitario" << left(127) << "&Control Sanitario"
                                << "Controles Sanitarios de las Mascotas" << green << true;
        QTest::newRow("reminders") << "But_Avisos" << left(178) << "A&visos / Recordatorios"
                                   << "Gestión de Avisos y Recordatorios" << green << true;
        QTest::newRow("about") << "But_Configuraciones" << left(229) << "Ace&rca de . . ."
                               << "Información General del programa" << green << true;
        QTest::newRow("leave") << "But_Salir" << left(281) << "&Salir del Programa"
                               << "Salir del programa" << green << true;
        QTest::newRow("pet 1") << "But_Mascota_1" << right(25) << "Mascota 1"
                               << "Datos de la Mascota" << blue << false;
        QTest::newRow("pet 2") << "But_Mascota_2" << right(73) << "Mascota 2"
                               << "Datos de la Mascota" << blue << false;
        QTest::newRow("all pets") << "But_Todas_Mascotas" << right(121) << "&Todas las Mascotas"
                                  << "Lista de todas las mascotas de la casa" << blue << false;
        QTest::newRow("register") << "But_Registro" << right(127) << "Registro Sanitario"
                                  << "Registro de Visitas y Tratamientos Sanitarios " << blue << false;
        QTest::newRow("vaccines") << "But_Vacunaciones" << right(178) << "Vacunaciones"
                                  << "Control de Vacunaciones de las Mascotas" << blue << false;
        QTest::newRow("clinics") << "But_Veterinarios" << right(229) << "Clínicas / Veterinarios"
                                 << "Tabla de Clínicas y Veterinarios" << blue << false;
    }
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QColor, colour);
        QFETCH(bool, shown);
        Program program;
        showMain();
        auto* button = MenuGeneral->Contenido->findChild<TDsFancyButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), place);
        QCOMPARE(button->caption(), caption);
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->color(), colour);
        // isVisible is only meaningful after showMain; the right-column buttons stay hidden until
        // a menu is chosen.
        QCOMPARE(button->isVisible(), shown);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->fontColor(), controls::clNavy);
        QCOMPARE(button->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(button->font().pixelSize(), 21);
        QVERIFY(button->font().bold() && button->font().italic());
        QCOMPARE(button->FancyEffects().frameWidth(), 6);
    }

    void petCaptions_data()
    {
        QTest::addColumn<PetList>("pets");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Stored out of code order: the captions follow the index on CODIGO.
        QTest::newRow("two pets") << PetList { pet("P2", "TOBY"), pet("P1", "LUNA") } << "&1 LUNA"
                                  << "&2 TOBY";
        // One pet fills both captions with its name.
        QTest::newRow("one pet") << PetList { pet("P1", "LUNA") } << "&1 LUNA"
                                 << "&2 LUNA";
        QTest::newRow("no pets") << PetList {} << "&1 MASCOTA"
                                 << "&2 MASCOTA";
        // An empty or null name falls back to MASCOTA for that button alone.
        QTest::newRow("first name empty") << PetList { pet("P1", ""), pet("P2", "TOBY") } << "&1 MASCOTA"
                                          << "&2 TOBY";
        QTest::newRow("second name empty") << PetList { pet("P1", "LUNA"), pet("P2", QString()) } << "&1 LUNA"
                                           << "&2 MASCOTA";
        // Only the first two records by code reach the buttons.
        QTest::newRow("three pets: the second record")
            << PetList { pet("P1", "LUNA"), pet("P2", "TOBY"), pet("P3", "KIRA") } << "&1 LUNA"
            << "&2 TOBY";
        // An ampersand of the name is shown as itself, never as an accelerator.
        QTest::newRow("ampersands in names")
            << PetList { pet("P1", "TOM & JERRY"), pet("P2", "R&&B") } << "&1 TOM && JERRY"
            << "&2 R&&&&B";
    }
    void petCaptions()
    {
        QFETCH(PetList, pets);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Program program;
        // Pets are loaded before the window shows; the captions are read when Datos de las
        // Mascotas is pressed.
        program.setPets(pets);
        showMain();
        press(MenuGeneral->But_Datos_Mascotas);
        QCOMPARE(MenuGeneral->But_Mascota_1->caption(), first);
        QCOMPARE(MenuGeneral->But_Mascota_2->caption(), second);
        // Doubling the name's ampersands keeps the digit as the only accelerator.
        QCOMPARE(TDsFancyButton::acceleratorOf(MenuGeneral->But_Mascota_1->caption()), QChar(u'1'));
        QCOMPARE(TDsFancyButton::acceleratorOf(MenuGeneral->But_Mascota_2->caption()), QChar(u'2'));
        // The pets table is closed again once the captions are read.
        QVERIFY(!program.pets().active());
    }

    void petButtonsOpenThePetsTheyName_data()
    {
        QTest::addColumn<PetList>("pets");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("state");
        // Stored as int because it travels through a QTest column.
        const int edit = int(engine::TableState::Edit);
        QTest::newRow("two pets") << PetList { pet("P2", "TOBY"), pet("P1", "LUNA") } << "LUNA"
                                  << "TOBY" << edit;
        QTest::newRow("one pet") << PetList { pet("P1", "LUNA") } << "LUNA"
                                 << "LUNA" << edit;
        QTest::newRow("three pets: the one the caption names")
            << PetList { pet("P1", "LUNA"), pet("P2", "TOBY"), pet("P3", "KIRA") } << "LUNA"
            << "TOBY" << edit;
        // With no pets, either button opens an empty new record.
        QTest::newRow("no pets: a new record") << PetList {} << ""
                                               << "" << int(engine::TableState::Insert);
    }
    void petButtonsOpenThePetsTheyName()
    {
        QFETCH(PetList, pets);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, state);
        Program program;
        program.setPets(pets);
        showMain();
        press(MenuGeneral->But_Datos_Mascotas);
        const QList<QPair<TDsFancyButton*, QString>> cases { { MenuGeneral->But_Mascota_1, first },
            { MenuGeneral->But_Mascota_2, second } };
        // Both buttons in turn, with the menu checked after each window has left.
        for (const auto& [button, name] : cases) {
            const Opened seen = openPetWindow(button);
            QVERIFY(seen.shown);
            QCOMPARE(int(seen.state), state);
            QCOMPARE(seen.name, name);
            QVERIFY(seen.speciesOpen);
            QVERIFY(seen.breedsOpen);
            QVERIFY(!seen.breedsFiltered);
            // The pet window put the three tables back; the menu is as it was.
            QVERIFY(!program.pets().active());
            QCOMPARE(shownSubButtons(), petState);
            QCOMPARE(highlighted(), QStringList { "But_Datos_Mascotas" });
        }
    }

    void breedsFilteredBeforeArePetWindowUnfiltered()
    {
        // A filter left on the breeds table is switched off before it opens.
        Program program;
        // A filter left switched on; the pet window must open the breeds unfiltered.
        program.data().TablaRazas->setFilter(QStringLiteral("ESPECIE = 'B'"));
        program.data().TablaRazas->setFiltered(true);
        showMain();
        press(MenuGeneral->But_Datos_Mascotas);
        QVERIFY(!openPetWindow(MenuGeneral->But_Mascota_1).breedsFiltered);
    }

    void renamedPetShowsOnlyAfterPetsPressedAgain()
    {
        Program program;
        program.setPets({ pet("P1", "LUNA"), pet("P2", "TOBY") });
        showMain();
        press(MenuGeneral->But_Datos_Mascotas);
        // Renames the first pet and accepts. The record is stored, but the caption keeps the old
        // name until Datos de las Mascotas reads the pets again.
        boundtest::whenShown(FichaPerro, [] {
            ModuloGeneral->TablaMascotasNOM_FAMI->setAsString(QStringLiteral("NALA"));
            FichaPerro->acceptRecord();
        });
        press(MenuGeneral->But_Mascota_1);
        QCOMPARE(program.storedValue("P1", "NOM_FAMI").toString(), QStringLiteral("NALA"));
        QCOMPARE(MenuGeneral->But_Mascota_1->caption(), QStringLiteral("&1 LUNA"));
        press(MenuGeneral->But_Datos_Mascotas);
        QCOMPARE(MenuGeneral->But_Mascota_1->caption(), QStringLiteral("&1 NALA"));
    }

    // T opens the list of every pet; what it changed reaches the two pet
    // buttons as soon as it closes.
    void petListOpensAndItsChangesReachTheButtons()
    {
        Program program;
        // The list window deletes its current row, LUNA, so the two remaining pets move onto the
        // buttons.
        program.setPets({ pet("0000001", "LUNA"), pet("0000002", "TOBY"), pet("0000003", "KIRA") });
        showMain();
        // M alone works as an accelerator because no child takes the focus.
        QTest::keyClick(MenuGeneral, Qt::Key_M);
        QCOMPARE(shownSubButtons(), petState);
        // Answers yes to the delete confirmation; cleared once the T click has returned, after the
        // callback closed the list.
        platform::setQuestionHook([](const QString&, const QString&) { return true; });
        int rows = 0;
        boundtest::whenShown(FicheroMascotas, [&rows] {
            rows = FicheroMascotas->DBGrid1->model()->rowCount();
            FicheroMascotas->deleteRecord();
            FicheroMascotas->close();
        });
        QTest::keyClick(MenuGeneral, Qt::Key_T);
        platform::setQuestionHook({});
        QCOMPARE(rows, 3);
        QVERIFY(!program.pets().active());
        QCOMPARE(MenuGeneral->But_Mascota_1->caption(), QStringLiteral("&1 TOBY"));
        QCOMPARE(MenuGeneral->But_Mascota_2->caption(), QStringLiteral("&2 KIRA"));
        QCOMPARE(shownSubButtons(), petState);
    }

    void menuStatesAndResets()
    {
        Program program;
        showMain();
        // A new window shows no right-column buttons and highlights nothing.
        QCOMPARE(shownSubButtons(), QStringList {});
        QCOMPARE(highlighted(), QStringList {});

        press(MenuGeneral->But_Datos_Mascotas);
        QCOMPARE(shownSubButtons(), petState);
        QCOMPARE(highlighted(), QStringList { "But_Datos_Mascotas" });

        // Health replaces pets: green again, pet buttons hidden.
        press(MenuGeneral->But_Control_Sanitario);
        QCOMPARE(shownSubButtons(), healthState);
        QCOMPARE(highlighted(), QStringList { "But_Control_Sanitario" });

        press(MenuGeneral->But_Datos_Mascotas);
        QCOMPARE(shownSubButtons(), petState);
        QCOMPARE(highlighted(), QStringList { "But_Datos_Mascotas" });

        // Limpia_Menu, called directly, hides the right column and turns every button green.
        MenuGeneral->Limpia_Menu();
        QCOMPARE(shownSubButtons(), QStringList {});
        QCOMPARE(highlighted(), QStringList {});
    }

    void mainButtonsThatResetTheMenu_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("album") << "But_Album"
                               << "TFichaAlbum";
        QTest::newRow("reminders") << "But_Avisos"
                                   << "TFicheroAvisos";
        QTest::newRow("about") << "But_Configuraciones"
                               << "TAboutBox";
    }
    void mainButtonsThatResetTheMenu()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        Program program;
        showMain();
        QWidget* shown = nullptr;
        // The window the button should open is found in the registry by class name.
        for (const auto& entry : program.registry->entries()) {
            if (entry.className == window)
                shown = qobject_cast<QWidget*>(entry.object);
        }
        QVERIFY(shown);
        // Tried from both menu states, since either must be cleared.
        for (TDsFancyButton* state :
            { MenuGeneral->But_Datos_Mascotas, MenuGeneral->But_Control_Sanitario }) {
            press(state);
            // The menu is already reset when the window shows.
            QStringList subsSeen { "not shown" };
            // Read while the window is up, which proves the reset happened before it showed.
            CloseWhenShown closer(shown, [&subsSeen] { subsSeen = shownSubButtons() + highlighted(); });
            press(MenuGeneral->Contenido->findChild<TDsFancyButton*>(button));
            QVERIFY(closer.shown);
            QCOMPARE(subsSeen, QStringList {});
            QCOMPARE(shownSubButtons(), QStringList {});
            QCOMPARE(highlighted(), QStringList {});
        }
    }

    void healthButtonsOpenTheirTablesAndKeepTheMenu_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("openWhenShown");
        // Register and vaccinations need the pets table and their own table; the clinics window
        // needs none.
        QTest::newRow("register") << "But_Registro"
                                  << "TFichaRegSanidad" << QStringList { "TablaMascotas", "TablaSanidad" };
        QTest::newRow("vaccinations") << "But_Vacunaciones"
                                      << "TFichaVacunas" << QStringList { "TablaMascotas", "TablaVacunas" };
        QTest::newRow("clinics") << "But_Veterinarios"
                                 << "TFicheroVeterinarios" << QStringList {};
    }
    void healthButtonsOpenTheirTablesAndKeepTheMenu()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QStringList, openWhenShown);
        Program program;
        showMain();
        QWidget* shown = nullptr;
        for (const auto& entry : program.registry->entries()) {
            if (entry.className == window)
                shown = qobject_cast<QWidget*>(entry.object);
        }
        press(MenuGeneral->But_Control_Sanitario);
        QStringList open;
        // Collects every active table's name while the window is shown; the rows then require the
        // listed ones.
        CloseWhenShown closer(shown, [&open] {
            for (const auto& table : ModuloGeneral->tables()) {
                if (table->active())
                    open << table->name();
            }
        });
        press(MenuGeneral->Contenido->findChild<TDsFancyButton*>(button));
        QVERIFY(closer.shown);
        for (const QString& name : openWhenShown)
            QVERIFY2(open.contains(name), qPrintable(name));
        QCOMPARE(shownSubButtons(), healthState);
        QCOMPARE(highlighted(), QStringList { "But_Control_Sanitario" });
    }

    void headerPicturesActAndKeepTheMenu()
    {
        Program program;
        showMain();
        press(MenuGeneral->But_Datos_Mascotas);

        QList<platform::help::Request> requests;
        // Requests are captured here instead of opening help.
        platform::help::setHook([&requests](const platform::help::Request& r) { requests << r; });
        click(MenuGeneral->Image5);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].kind, platform::help::Request::Kind::Contents);

        CloseWhenShown about(AboutBox);
        click(MenuGeneral->Image3);
        QVERIFY(about.shown);

        // Minimising must not finish the dialog. QTRY_VERIFY polls, because the state change may
        // arrive later.
        QSignalSpy finished(MenuGeneral, &QDialog::finished);
        click(MenuGeneral->Image4);
        QTRY_VERIFY(MenuGeneral->isMinimized());
        QCOMPARE(finished.size(), 0);

        QCOMPARE(shownSubButtons(), petState);
        QCOMPARE(highlighted(), QStringList { "But_Datos_Mascotas" });
    }

    void pendingRemindersScanRunsOncePerRun()
    {
        Program program;
        engine::Table& reminders = *program.data().TablaAvisos;
        reminders.open();
        // A reminder from today to today, so the startup scan finds it and shows FicheroIniAvisos.
        boundtest::addRecord(reminders,
            { { "INICIO", QDate::currentDate() }, { "FIN", QDate::currentDate() },
                { "CONCEPTO", "VACUNA" } });
        reminders.close();
        pettest::MessageLog quiet;
        int showings = 0;
        // A 5 ms poll closes the reminder window whenever it shows, since a modal window would
        // block a direct call.
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, this, [&showings] {
            if (FicheroIniAvisos->isVisible()) {
                ++showings;
                FicheroIniAvisos->close();
            }
        });
        watcher.start();
        MenuGeneral->show();
        QTRY_COMPARE(showings, 1);
        // Shown again (not restored from minimised): still no second scan.
        MenuGeneral->hide();
        MenuGeneral->show();
        // Gives a second scan 50 ms to show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(showings, 1);
    }

    void closingEndsTheProgram_data()
    {
        QTest::addColumn<int>("how");
        // how selects the way out: 0 the Salir button, 1 the close picture, 2 the letter S.
        QTest::newRow("Salir button") << 0;
        QTest::newRow("close picture") << 1;
        QTest::newRow("letter S alone") << 2;
    }
    void closingEndsTheProgram()
    {
        QFETCH(int, how);
        Program program;
        showMain();
        QSignalSpy finished(MenuGeneral, &QDialog::finished);
        if (how == 0)
            press(MenuGeneral->But_Salir);
        else if (how == 1)
            click(MenuGeneral->Image6);
        else
            QTest::keyClick(MenuGeneral, Qt::Key_S);
        // Each way finishes the dialog exactly once and hides it.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!MenuGeneral->isVisible());
    }

    // The flat look lives from the main window's creation to its closing.
    void skinFollowsTheMainWindow()
    {
        {
            Program program;
            // The skin is on from construction and goes off when Salir closes the window. The
            // second Program is never shown, and the skin goes off at its scope end.
            QVERIFY(platform::skin::isOn());
            showMain();
            QVERIFY(platform::skin::isOn());
            press(MenuGeneral->But_Salir);
            QVERIFY(!platform::skin::isOn());
        }
        {
            Program program;
            QVERIFY(platform::skin::isOn());
        }
        QVERIFY(!platform::skin::isOn());
    }

    void lettersAloneWorkTheShownButtons()
    {
        Program program;
        program.setPets({ pet("P1", "LUNA"), pet("P2", "TOBY") });
        showMain();
        // Counts the showings of the pet window, cancelling each.
        int petShowings = 0;
        // Polls for the pet window, counting each showing and cancelling it so no record changes.
        QTimer watcher;
        watcher.setInterval(5);
        connect(&watcher, &QTimer::timeout, this, [&petShowings] {
            if (FichaPerro->isVisible()) {
                ++petShowings;
                FichaPerro->cancelRecord();
            }
        });
        watcher.start();

        // Hidden pet buttons: the digits do nothing.
        QTest::keyClick(MenuGeneral, Qt::Key_1);
        QTest::keyClick(MenuGeneral, Qt::Key_2);
        QTest::qWait(30);
        QCOMPARE(petShowings, 0);
        QVERIFY(!program.pets().active());

        QTest::keyClick(MenuGeneral, Qt::Key_M);
        QCOMPARE(shownSubButtons(), petState);
        QCOMPARE(MenuGeneral->But_Mascota_2->caption(), QStringLiteral("&2 TOBY"));
        QTest::keyClick(MenuGeneral, Qt::Key_1);
        QCOMPARE(petShowings, 1);
        // Back from the modal window, as the user finds it.
        showMain();
        QTest::keyClick(MenuGeneral, Qt::Key_2);
        QCOMPARE(petShowings, 2);
        showMain();

        QTest::keyClick(MenuGeneral, Qt::Key_C);
        QCOMPARE(shownSubButtons(), healthState);
        QCOMPARE(highlighted(), QStringList { "But_Control_Sanitario" });
        // Health hides the pet buttons, so 1 no longer opens a pet and the count stays at 2.
        QTest::keyClick(MenuGeneral, Qt::Key_1);
        QTest::qWait(30);
        QCOMPARE(petShowings, 2);
    }
};

HLR_TEST_MAIN(TestMainWindow, Windows)

#include "tst_mainwindow.moc"
