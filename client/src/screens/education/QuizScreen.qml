import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    property var quizId
    property var autoAnswer: []

    Timer {
        running: root.autoAnswer.length > 0 && quiz.hasQuestions && !quiz.loading && !quiz.showingResult
        interval: 150
        repeat: true
        onTriggered: {
            const i = quiz.currentIndex
            quiz.choose(root.autoAnswer[i])
            if (i + 1 < root.autoAnswer.length || root.autoAnswer.length === quiz.questionCount)
                quiz.advance()
            else
                stop()
        }
    }

    header: AppTitleBar {
        title: quiz.barTitle
        backVisible: true
    }

    QuizScreenModel {
        id: quiz
        // Qt 6.4's qmllint has no type for the model's 64-bit ids.
        routeId: root.routeId // qmllint disable type
        quizId: root.quizId
    }

    readonly property bool questionShown: !quiz.loading && quiz.hasQuestions && !quiz.showingResult
    readonly property int shownIndex: quiz.currentIndex

    // Keyboard users go on from the question's choice, or from its first option.
    function focusQuestion() {
        const row = options.itemAt(Math.max(0, quiz.chosenOption))
        if (row)
            row.forceActiveFocus(Qt.OtherFocusReason)
    }

    onShownIndexChanged: focusSoon.restart()
    onQuestionShownChanged: if (questionShown) focusSoon.restart()

    // Once the question view is drawn: a hidden row cannot take the focus.
    Timer {
        id: focusSoon
        interval: 0
        onTriggered: root.focusQuestion()
    }

    Connections {
        target: quiz
        function onChanged() {
            if (quiz.showingResult && !closeButton.activeFocus)
                closeButton.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    // One option: its letter in a circle and its text; the chosen one tinted and bordered.
    component OptionRow: AbstractButton {
        id: row

        required property int index
        readonly property string letter: String.fromCharCode(65 + index)

        focusPolicy: Qt.StrongFocus
        padding: 14
        Accessible.role: Accessible.RadioButton
        Accessible.name: letter + ". " + text
        Accessible.checked: checked
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Rectangle {
            radius: 14
            color: row.checked ? Theme.alpha(Theme.primary, 0.10)
                               : row.hovered ? Theme.alpha(Theme.primary, 0.04) : Theme.cardSurface
            border.width: row.checked ? 2 : 1
            border.color: row.checked ? Theme.primary : Theme.outline

            FocusRing {
                owner: row
                controlRadius: 14
            }
        }

        contentItem: RowLayout {
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 34
                implicitHeight: 34
                radius: 17
                color: row.checked ? Theme.primary : Theme.alpha(Theme.primary, 0.12)

                Label {
                    anchors.centerIn: parent
                    text: row.letter
                    color: row.checked ? Theme.onPrimary : Theme.primary
                    font.pixelSize: 15
                    font.bold: true
                }
            }

            Paragraph {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                text: row.text
                color: Theme.text.body
                font.pixelSize: 15
                lineSpacing: 1.35
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: quiz.loading
        visible: running
    }

    MascotEmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !quiz.loading && !quiz.hasQuestions && !quiz.showingResult
        message: "Вопросы не найдены"
        mood: MascotMood.Neutral
    }

    ScrollColumn {
        anchors.fill: parent
        visible: root.questionShown
        spacing: 14

        Item { Layout.preferredHeight: 6 }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: quiz.positionLine
                color: Theme.text.smallBody
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }

            Label {
                visible: text !== ""
                text: quiz.rewardLine
                textFormat: Text.PlainText
                color: Theme.success
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }

        ProgressBar {
            Layout.fillWidth: true
            value: quiz.progress
            Material.accent: Theme.primary
            Accessible.name: quiz.positionLine
        }

        Label {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: quiz.currentQuestion.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.text.title
            font.pixelSize: 18
            font.bold: true
        }

        Repeater {
            id: options
            // A fixed count: rows that stay while the question changes keep the keyboard focus.
            model: 4

            delegate: OptionRow {
                id: option
                Layout.fillWidth: true
                // qmllint disable unqualified
                // Qt 6.4's qmllint misses this file's ids inside a delegate.
                text: quiz.currentQuestion.options[option.index] ?? ""
                checked: quiz.chosenOption === option.index
                onClicked: quiz.choose(option.index)
                // qmllint enable unqualified
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 12

            AppOutlinedButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: quiz.canGoBack
                text: "Назад"
                iconName: "arrow_back"
                onClicked: quiz.back()
            }

            AppButton {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: quiz.advanceText
                enabled: quiz.canAdvance
                onClicked: quiz.advance()
            }
        }

        Item { Layout.preferredHeight: 16 }
    }

    ScrollColumn {
        anchors.fill: parent
        visible: quiz.showingResult
        spacing: 12

        Item { Layout.preferredHeight: 12 }

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: quiz.result.excellent ? "emoji_events" : "school"
            size: 64
            color: quiz.result.excellent ? Theme.warning : Theme.brand.primary
        }

        Label {
            Layout.fillWidth: true
            text: quiz.result.headline
            horizontalAlignment: Text.AlignHCenter
            color: Theme.text.title
            font.pixelSize: 24
            font.bold: true
        }

        Label {
            Layout.fillWidth: true
            text: quiz.result.scoreLine
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.text.body
            font.pixelSize: 16
        }

        Rectangle {
            Layout.fillWidth: true
            visible: quiz.result.showsMessage
            implicitHeight: note.implicitHeight + 24
            radius: 12
            color: Theme.alpha(Theme.warning, 0.14)
            border.color: Theme.warning

            Paragraph {
                id: note
                anchors.fill: parent
                anchors.margins: 12
                text: quiz.result.message
                horizontalAlignment: Text.AlignHCenter
                color: Theme.text.body
            }
        }

        Label {
            Layout.fillWidth: true
            visible: !quiz.result.showsMessage
            text: quiz.result.pointsLine
            horizontalAlignment: Text.AlignHCenter
            color: Theme.success
            font.pixelSize: 18
            font.bold: true
        }

        Repeater {
            model: quiz.result.answers

            delegate: AppCard {
                id: answerCard
                required property quizAnswerRecord modelData
                required property int index
                Layout.fillWidth: true
                padding: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: "Вопрос " + (index + 1) + ": " + (modelData.correct ? "верно" : "неверно")
                                 + (modelData.explanation !== "" ? ". " + modelData.explanation : "")

                contentItem: RowLayout {
                    spacing: 12

                    Icon {
                        Layout.alignment: Qt.AlignTop
                        name: answerCard.modelData.correct ? "check_circle" : "cancel"
                        size: 24
                        color: answerCard.modelData.correct ? Theme.success : Theme.error
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4

                        Label {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: answerCard.modelData.question
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: Theme.text.title
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }

                        Paragraph {
                            Layout.fillWidth: true
                            text: answerCard.modelData.explanation !== ""
                                  ? answerCard.modelData.explanation
                                  : (answerCard.modelData.correct ? "Верно" : "Неверно")
                            color: Theme.text.body
                        }
                    }
                }
            }
        }

        AppButton {
            id: closeButton
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: "Вернуться"
            onClicked: quiz.close()
        }

        Item { Layout.preferredHeight: 16 }
    }

    Component.onCompleted: quiz.load()
}
