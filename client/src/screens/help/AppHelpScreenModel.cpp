/*
 * Supplies the help screen's intro and its list of topics for either a parent or a teen. The role
 * is read once, in the constructor. introText and sections rebuild their values from static
 * functions on every read. sectionsFor puts the four role sections before four common sections,
 * whose profile text also depends on the role. Every text then goes through
 * Typography::keepDashesAttached. The emergency text builds in the consultation phone and portal
 * name from DeploymentInfo.
 */
#include "screens/help/AppHelpScreenModel.h"

#include "app/theme/ThemeCatalogue.h"
#include "config/DeploymentInfo.h"
#include "services/AuthService.h"
#include "utils/Typography.h"

namespace {

// The brand colours are built once and shared by every section that uses the same tint.
const QColor coral(BrandColours::coral);
const QColor sage(BrandColours::sage);
const QColor blue(BrandColours::sky);
const QColor violet(BrandColours::violet);
const QColor grey(BrandColours::mauveGrey);
const QColor red(BrandColours::errorRed);

// The parent's own sections are the course, chat, materials and forum, in that order.
QList<AppHelpScreenModel::Section> parentSections()
{
    return {
        {QStringLiteral("book"), coral, QStringLiteral("Курс"),
         QStringLiteral("6 тем для родителей в разделе «Курс». Темы открываются по порядку, не "
                        "более одной в день. "
                        "Пройденные уроки можно пересматривать.")},
        {QStringLiteral("chat"), coral, QStringLiteral("Вопросы — Мои вопросы"),
         QStringLiteral(
             "Кнопка «Задать вопрос» открывает чат: сначала справочник (FAQ), затем ИИ-помощник, "
             "при необходимости — форма обращения к наставнику. Ответ наставника приходит на почту "
             "и в «Мои переписки» в течение 24 часов.")},
        {QStringLiteral("local_library"), sage, QStringLiteral("Вопросы — Материалы"),
         QStringLiteral(
             "7 алгоритмов помощи, 12 сценариев разговоров и 180 советов дня — пошаговые материалы "
             "для поддержки ребёнка в сети.")},
        {QStringLiteral("forum"), blue, QStringLiteral("Вопросы — Форум"),
         QStringLiteral(
             "Общее пространство для родителей: темы, комментарии, жалобы на нарушения. Работает "
             "ИИ-фильтр и модерация. Письма о новых сообщениях на форуме не отправляются.")},
    };
}

// The teen's own sections are the course, diary, emotions lab and questions, in that order.
QList<AppHelpScreenModel::Section> teenSections()
{
    return {
        {QStringLiteral("book"), coral, QStringLiteral("Курс"),
         QStringLiteral("12 тем в разделе «Курс». Темы открываются по порядку, не более одной в "
                        "день. После всех "
                        "тем — сертификат «Посол безопасного общения».")},
        {QStringLiteral("import_contacts"), sage, QStringLiteral("Дневник"),
         QStringLiteral(
             "Ежедневные записи настроения, факторы дня и календарь. Дневник видите только вы. "
             "90 дней записей — сертификат «Хранитель эмоционального компаса».")},
        {QStringLiteral("self_improvement"), violet, QStringLiteral("Лаборатория эмоций"),
         QStringLiteral("Дыхание «Вдох–выдох», аудио-практики и фоновые звуки для саморегуляции.")},
        {QStringLiteral("chat"), coral, QStringLiteral("Вопросы"),
         QStringLiteral(
             "«Задать вопрос» открывает чат: справочник → ИИ → при необходимости наставник. Ответы "
             "справочника и ИИ помечены разными цветами. Переписка с наставником — в «Мои "
             "переписки», "
             "ответ также придёт на почту.")},
    };
}

// forParent changes only the profile text; the teen's version adds badges and the rewards shop,
// and the parent's adds the project contacts.
QList<AppHelpScreenModel::Section> commonSections(bool forParent)
{
    // The emergency text is built by concatenation because part of it comes from DeploymentInfo at
    // run time.
    return {
        {QStringLiteral("person"), grey, QStringLiteral("Профиль"),
         forParent
             ? QStringLiteral(
                 "Имя, аватар, сертификаты, правовые документы, контакты проекта и выход из "
                 "аккаунта.")
             : QStringLiteral(
                 "Имя, аватар, значки, сертификаты, магазин наград, правовые документы и выход "
                 "из аккаунта.")},
        {QStringLiteral("phone"), red, QStringLiteral("Экстренная помощь"),
         QStringLiteral("Телефон доверия 8-800-2000-122 и единая служба 112. Запись к психологу "
                        "или медиатору — ")
             + DeploymentInfo::consultationPhone() + QStringLiteral(" или портал ")
             + DeploymentInfo::portalName() + QLatin1Char('.')},
        {QStringLiteral("login"), coral, QStringLiteral("Регистрация и вход"),
         QStringLiteral("Регистрация по e-mail. Для несовершеннолетних может потребоваться код "
                        "согласия родителя. "
                        "Участники семейных центров могут войти по коду от соцработника.")},
        {QStringLiteral("shield"), red, QStringLiteral("Безопасность"),
         QStringLiteral(
             "Дневник и переписка с наставником — личные. Родители не видят активность подростка в "
             "приложении. На форуме родителей работает модерация и ИИ-фильтр.")},
    };
}

} // namespace

// The role is fixed when the model is built; the properties are CONSTANT, so a later role change
// is not reflected here.
AppHelpScreenModel::AppHelpScreenModel(QObject *parent)
    : ScreenModel(parent),
      m_forParent(AuthService::isParent())
{}

QString AppHelpScreenModel::introFor(bool forParent)
{
    return forParent
        ? QStringLiteral(
            "Краткое описание разделов: курс, вопросы (чат, материалы, форум) и профиль.")
        : QStringLiteral("Краткое описание разделов: курс, дневник, лаборатория эмоций, вопросы и "
                         "профиль.");
}

QList<AppHelpScreenModel::Section> AppHelpScreenModel::sectionsFor(bool forParent)
{
    // Either role gets eight topics: its four own sections followed by the four common ones.
    QList<Section> sections
        = (forParent ? parentSections() : teenSections()) + commonSections(forParent);
    // The dash rule runs after concatenation, so the common texts, including the deployment
    // values, are processed too.
    for (Section &section : sections)
        section.text = Typography::keepDashesAttached(section.text);
    return sections;
}
